// What the program must set up on Windows before it reads or computes
// anything; nothing elsewhere.
#pragma once

namespace quarn {

// Standard input and output in binary mode, so that a written "\r\n" stays
// CR LF and a 0x1A byte in the input is a byte like any other (the Windows C
// runtime opens them in text mode); and extended precision for this thread.
void PreparePlatform();

// The x87 unit of this thread rounds to the full 64-bit significand of
// long double. The open-board rule needs it (vuzir/openboard.cpp); Windows
// starts each thread at 53 bits, so a thread that searches calls this first.
void UseExtendedPrecision();

}  // namespace quarn
