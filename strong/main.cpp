// pbrain-quarn-strong: the strong alpha-beta engine behind quarn's command
// loop. No argument: the protocol on standard input and output. `bench
// [nodes]`: the benchmark. `fixed [nodes]`: the protocol with a node budget
// per move and no clock, every reply a function of the input.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "pbrainquarn/platform.h"
#include "pbrainquarn/usage.h"
#include "strong/bench.h"
#include "strong/engine.h"

namespace {

// Prints the help text to standard output under the fixed program name it is given, not argv[0].
void PrintStrongUsage(const char* program) {
    std::printf(
        "Usage: %s [MODE]\n"
        "Quarn's strong engine, a five-in-a-row (gomoku) brain for boards of 5x5 to\n"
        "20x20 (an alpha-beta search with threat solvers).\n"
        "\n"
        "Modes:\n"
        "  (no argument)   be the brain: the Gomocup brain protocol on standard input\n"
        "                  and output, within the manager's time limits\n"
        "  fixed [nodes]   the brain with a node budget per move and no clock, every\n"
        "                  reply a function of the input\n"
        "  bench [nodes]   search a fixed set of positions; nodes, speed, signature\n"
        "  --help, -h      print this help and exit\n"
        "  --version       print the version, the commit and the compiler, and exit\n"
        "\n"
        "Exit status: 0, or 2 for an argument it does not know.\n",
        program);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quarn::strong;
    quarn::PreparePlatform();
    // With no mode the loop runs with a node budget of 0, the clocked brain; only fixed mode
    // passes a positive budget.
    if (argc < 2) return RunStrongLoop(stdin, stdout, 0);
    const std::string_view mode = argv[1];
    if (mode == "--help" || mode == "-h" || mode == "--version") {
        // Help and version accept no further argument: an extra one is reported and the program
        // exits with status 2, printing nothing to standard output.
        if (argc > 2) {
            std::fprintf(stderr, "%s: unexpected argument '%s'\n", argv[0], argv[2]);
            return 2;
        }
        if (mode == "--version")
            quarn::PrintVersionOf(stdout, "quarn-strong",
                                  "alpha-beta with threat solvers, stopped by the clock (a node "
                                  "budget in fixed mode)");
        else
            PrintStrongUsage("pbrain-quarn-strong");
        // The status becomes 1 when flushing standard output fails, so a write error is not hidden
        // behind status 0.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // The benchmark receives only the arguments after its mode word.
    if (mode == "bench") return RunStrongBench(argc - 2, argv + 2, stdout);
    if (mode == "fixed") {
        // Without a number, fixed mode uses the FixedModeNodes budget.
        std::int64_t nodes = FixedModeNodes;
        if (argc > 2) {
            char* end = nullptr;
            nodes = std::strtoll(argv[2], &end, 10);
            // The whole argument must be a base-10 number above zero: '12k' stops end at 'k',
            // while '0', '-5' and an empty string give nodes <= 0.
            if (!end || *end != '\0' || nodes <= 0) {
                std::fprintf(stderr, "%s: fixed: the node budget must be a positive number\n",
                             argv[0]);
                return 2;
            }
        }
        return RunStrongLoop(stdin, stdout, nodes);
    }
    // Any other mode word is an error.
    std::fprintf(stderr, "%s: unknown argument '%s'\n", argv[0], argv[1]);
    return 2;
}
