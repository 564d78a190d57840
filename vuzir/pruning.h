// Threat-based pruning of a ranked candidate list.
#pragma once

#include <cstdint>

namespace quarn {

// count: in, list length; out, number of threat moves placed at the front.
// list: entries 1..count at list[0..]; room for CandidateLimit + 1.
// ownScores: scores of the side to move; otherScores: of the other side.
// result: 0 open, > 0 side to move wins, < 0 side to move loses.
// Returns the new list length.
std::uint16_t PruneCandidates(std::uint16_t& count, std::uint16_t* list,
                              const std::uint16_t* ownScores, const std::uint16_t* otherScores,
                              std::int16_t& result, std::uint8_t lastMoveThreat);

}  // namespace quarn
