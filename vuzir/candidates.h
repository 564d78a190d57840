// Candidate ranking: the best squares by score, best first.
#pragma once

#include <cstdint>

namespace quarn {

// Writes list[0..count-1] (entries 1..count) with the squares of nonzero score,
// descending, ties in SquareIndex order; at most CandidateLimit. Returns count.
std::uint16_t RankCandidates(std::uint16_t* list, const std::uint16_t* scores);

}  // namespace quarn
