// Geometric fallback when no square scores: least crowded squares first.
#pragma once

#include <cstdint>

namespace quarn {

// Writes list[0..count-1]; returns count (0 on a full board).
std::uint16_t OpenBoardCandidates(std::uint16_t* list);

}  // namespace quarn
