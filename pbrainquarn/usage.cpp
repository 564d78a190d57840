/*
 * Prints the command line's usage and version texts. PrintVersion builds the search line from
 * UseTimer and FixedBudget and passes it to PrintVersionOf, which adds the version, commit,
 * compiler and target that the build must define as macros. Without those macros the #error below
 * stops the compile.
 */
#include "pbrainquarn/usage.h"

#include "pbrainquarn/bench.h"
#include "vuzir/timecontrol.h"

// The build defines these (CMakeLists.txt): the project version, the commit
// at configure time, and the system the program runs on.
#if !defined(QUARN_VERSION) || !defined(QUARN_COMMIT) || !defined(QUARN_TARGET)
#error "QUARN_VERSION, QUARN_COMMIT and QUARN_TARGET come from the build"
#endif

// The compiler as it names itself: CMake's version of Debian's MinGW-w64 GCC
// reads 12.0.0 where the compiler says 12-posix.
#if defined(__clang__)
#define QUARN_COMPILER_NAME __VERSION__
#elif defined(__GNUC__)
// GCC's __VERSION__ holds only the version number, so "GCC " is prefixed by string literal
// concatenation; Clang's own __VERSION__ already names the compiler.
#define QUARN_COMPILER_NAME "GCC " __VERSION__
#else
// Any other compiler falls back to QUARN_COMPILER, which must then be defined too, or this expands
// to an undeclared name and the compile fails.
#define QUARN_COMPILER_NAME QUARN_COMPILER
#endif

namespace quarn {

void PrintUsage(std::FILE* out, const char* program) {
    // The program name fills the first %s. BenchDefaultIterations is cast to int so that it
    // matches %d.
    std::fprintf(out,
                 "Usage: %s [MODE]\n"
                 "Quarn, a five-in-a-row (gomoku) brain for boards of 5x5 to 20x20.\n"
                 "\n"
                 "Modes:\n"
                 "  (no argument)       be the brain: read the Gomocup brain protocol on\n"
                 "                      standard input and answer on standard output; this is\n"
                 "                      how a manager (Piskvork, the Gomocup manager,\n"
                 "                      c-gomoku-cli, ...) starts it\n"
                 "  bench [iterations]  search a fixed set of positions with no clock and print\n"
                 "                      the nodes, the speed and a signature of the search\n"
                 "                      (default %d iterations per position)\n"
                 "  play [options]      play a game against Quarn in this terminal\n"
                 "                      ('play --help' lists its options)\n"
                 "  --help, -h          print this help and exit\n"
                 "  --version           print the version, the commit it was built from and the\n"
                 "                      compiler, and exit\n"
                 "\n"
                 "Exit status: 0, or 2 for an argument it does not know.\n",
                 program, static_cast<int>(BenchDefaultIterations));
}

void PrintVersionOf(std::FILE* out, const char* name, const char* searchLine) {
    std::fprintf(out,
                 "%s %s\n"
                 "commit: %s\n"
                 "compiler: %s\n"
                 "built for: %s\n"
                 "search: %s\n",
                 name, QUARN_VERSION, QUARN_COMMIT, QUARN_COMPILER_NAME, QUARN_TARGET, searchLine);
}

void PrintVersion(std::FILE* out) {
    // The longest result, about 48 characters plus the digits of an int, fits in 80 bytes, so
    // snprintf never truncates it.
    char fixed[80];
    std::snprintf(fixed, sizeof fixed, "fixed budget of %d iterations per move, no clock",
                  static_cast<int>(FixedBudget));
    // Only one of the two lines is printed: the clock line when UseTimer is set, otherwise the
    // fixed budget text built above.
    PrintVersionOf(out, "quarn",
                   UseTimer ? "stopped by the clock (the manager's time limits)" : fixed);
}

}  // namespace quarn
