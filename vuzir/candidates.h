// Candidate ranking: the best squares by score, best first.
#pragma once

#include <cstdint>

namespace quarn {

// Writes list[0..count-1] (entries 1..count) with the interior squares of
// nonzero score, in descending unsigned score, ties in SquareIndex order; at
// most CandidateLimit. A square scoring the same as a full list's last entry
// stays out. Returns count; with count 0 the list is left untouched.
std::uint16_t RankCandidates(std::uint16_t* list, const std::uint16_t* scores);

}  // namespace quarn
