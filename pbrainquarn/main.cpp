// pbrain-quarn: a brain for gomoku managers, speaking the protocol on
// standard input and output. With an argument it runs one of its other modes.
#include <cstdio>
#include <string_view>

#include "pbrainquarn/bench.h"
#include "pbrainquarn/commandloop.h"
#include "pbrainquarn/platform.h"
#include "pbrainquarn/play/play.h"
#include "pbrainquarn/usage.h"

namespace {

// The program's name as started, without its folder.
const char* ProgramName(const char* argv0) {
    if (argv0 == nullptr || *argv0 == '\0') return "pbrain-quarn";
    const char* name = argv0;
    for (const char* c = argv0; *c != '\0'; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    return name;
}

int Refuse(const char* program, const char* what, const char* argument) {
    std::fprintf(stderr, "%s: %s '%s'\nTry '%s --help' for the modes.\n", program, what, argument,
                 program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    quarn::PreparePlatform();
    const char* program = ProgramName(argc > 0 ? argv[0] : nullptr);
    // Managers start the brain with no argument.
    if (argc < 2) return quarn::RunCommandLoop(stdin, stdout);
    const std::string_view mode = argv[1];
    if (mode == "bench") return quarn::RunBench(argc - 2, argv + 2, stdout);
    if (mode == "play") return quarn::RunPlay(argc - 2, argv + 2, stdin, stdout);
    if (mode == "--help" || mode == "-h" || mode == "--version") {
        if (argc > 2) return Refuse(program, "unexpected argument", argv[2]);
        if (mode == "--version")
            quarn::PrintVersion(stdout);
        else
            quarn::PrintUsage(stdout, program);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return Refuse(program, "unknown argument", argv[1]);
}
