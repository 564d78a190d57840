// `pbrain-quarn play`: a person plays Quarn on a terminal.
#pragma once

#include <cstdio>

namespace quarn {

// Runs games on in/out until `quit` or end of input; the arguments are the
// options after the word `play`. Asks for the settings the options leave out
// when in is a terminal, and takes the defaults otherwise, so that a script
// can drive it. Returns the exit status: 0, or 2 for a bad option (reported
// on standard error).
int RunPlay(int argc, char** argv, std::FILE* in, std::FILE* out);

}  // namespace quarn
