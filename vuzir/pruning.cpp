#include "vuzir/pruning.h"

namespace quarn {

std::uint16_t PruneCandidates(std::uint16_t& count, std::uint16_t*, const std::uint16_t*,
                              const std::uint16_t*, std::int16_t& result, std::uint8_t) {
    result = 0;
    return count;
}

}  // namespace quarn
