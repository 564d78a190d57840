// pbrain-quarn: a brain for gomoku managers, speaking the protocol on
// standard input and output. With an argument it runs one of its other modes.
#include <cstdio>
#include <string_view>

#include "pbrainquarn/bench.h"
#include "pbrainquarn/commandloop.h"
#include "pbrainquarn/play/play.h"

int main(int argc, char** argv) {
    // Managers start the brain with no argument.
    if (argc < 2) return quarn::RunCommandLoop(stdin, stdout);
    const std::string_view mode = argv[1];
    if (mode == "bench") return quarn::RunBench(argc - 2, argv + 2, stdout);
    if (mode == "play") return quarn::RunPlay(argc - 2, argv + 2, stdin, stdout);
    std::fprintf(stderr, "%s: unknown argument '%s'\n", argv[0], argv[1]);
    return 2;
}
