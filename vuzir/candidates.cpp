#include "vuzir/candidates.h"

namespace quarn {

std::uint16_t RankCandidates(std::uint16_t*, const std::uint16_t*) { return 0; }

}  // namespace quarn
