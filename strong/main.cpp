// pbrain-quarn-strong: the strong alpha-beta engine behind quarn's command
// loop. No argument: the protocol on standard input and output. `bench
// [nodes]`: the benchmark. `fixed [nodes]`: the protocol with a node budget
// per move and no clock, every reply a function of the input.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "strong/bench.h"
#include "strong/engine.h"

int main(int argc, char** argv) {
    using namespace quarn::strong;
    if (argc < 2) return RunStrongLoop(stdin, stdout, 0);
    const std::string_view mode = argv[1];
    if (mode == "bench") return RunStrongBench(argc - 2, argv + 2, stdout);
    if (mode == "fixed") {
        std::int64_t nodes = FixedModeNodes;
        if (argc > 2) {
            char* end = nullptr;
            nodes = std::strtoll(argv[2], &end, 10);
            if (!end || *end != '\0' || nodes <= 0) {
                std::fprintf(stderr, "%s: fixed: the node budget must be a positive number\n",
                             argv[0]);
                return 2;
            }
        }
        return RunStrongLoop(stdin, stdout, nodes);
    }
    std::fprintf(stderr, "%s: unknown argument '%s'\n", argv[0], argv[1]);
    return 2;
}
