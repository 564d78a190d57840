// Geometric fallback when no square scores: least crowded squares first.
#pragma once

#include <cstdint>

namespace quarn {

// Crowding of the empty interior square q: over the empty squares e of the
// 5x5 block around q (q included), the mean of the sums of 1/a^3 + 1/b^3 for
// the distances a, b from e to the first non-empty cell back and forth along
// each direction. Lower is more open; never above 8.
double CrowdingValue(std::uint16_t q);

// Writes list[0..count-1] with the least crowded empty interior squares,
// least crowded first, equal values in SquareIndex order; at most
// CandidateLimit. Returns count (0 on a full board).
std::uint16_t OpenBoardCandidates(std::uint16_t* list);

}  // namespace quarn
