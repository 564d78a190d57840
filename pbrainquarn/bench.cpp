#include "pbrainquarn/bench.h"

namespace quarn {

int RunBench(int, char**, std::FILE* out) {
    std::fputs("bench: no positions yet\n", out);
    return 0;
}

}  // namespace quarn
