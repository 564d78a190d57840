#include "vuzir/patterns.h"

namespace quarn {

std::uint16_t PatternTable[2][PatternCodeCount];
std::uint8_t PatternTablesPending = 1;
const std::uint16_t BaseValues[14] = {0, 0, 0, 16, 0, 16, 144, 0, 1168, 3216, 5264, 0, 21648, 21648};

void BuildPatternTables() {
    // TODO: the pattern rule.
    PatternTablesPending = 0;
}

}  // namespace quarn
