// What the terminal around the play mode can do.
#pragma once

#include <cstdio>

namespace quarn {

// True when the stream is connected to a terminal (not a pipe or a file).
bool IsTerminal(std::FILE* stream);

// True when ANSI colour may be written to out: out is a terminal, NO_COLOR is
// unset or empty, and TERM names a terminal other than "dumb" (on Windows:
// the console accepts escape sequences once asked to).
bool TerminalHasColour(std::FILE* out);

}  // namespace quarn
