// The command line's own texts: the usage and the version.
#pragma once

#include <cstdio>

namespace quarn {

// Every mode of the program and how to start it; program is its name.
void PrintUsage(std::FILE* out, const char* program);

// The version (the one ABOUT gives), the commit the program was built from
// ("unknown" outside a git checkout), the compiler and the search budget.
void PrintVersion(std::FILE* out);

// The same lines for another program of the project: its name first, and
// its own line about how it searches.
void PrintVersionOf(std::FILE* out, const char* name, const char* searchLine);

}  // namespace quarn
