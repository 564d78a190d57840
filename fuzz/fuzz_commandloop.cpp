// libFuzzer target: arbitrary bytes as the manager's input to the command
// loop, run in-process on the fixed-budget engine (64 iterations a search),
// then the replies and the position checked for what must always hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/session_checks.h"

#if QUARN_USE_TIMER
#error "the fuzz target needs the fixed-budget engine (quarn_engine_fixed)"
#endif

namespace {

// Reply text of one input; more than any input within max_len can produce.
char ReplyText[1 << 20];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const char* fault = quarnfuzz::RunSession(data, size, ReplyText, sizeof ReplyText)) {
        std::fprintf(stderr, "session check failed: %s\n", fault);
        std::abort();
    }
    return 0;
}
