// Threat-based pruning of a ranked candidate list: decides the node outright
// on decisive threats, keeps only the moves that matter under threat, and
// puts the attacking ("threat") moves first.
#pragma once

#include <cstdint>

#include "vuzir/evaluation.h"  // ThreatMark

namespace quarn {

// Result codes: the magnitude counts plies to the end of the game.
enum : std::int16_t {
    PruneOpen = 0,
    PruneWinFive = 1,        // the side to move completes five
    PruneWinThreat = 3,      // a double four or better, then five
    PruneLossTwoFives = -2,  // two fives to stop
    PruneLossOpenFour = -4,  // open fours the next reply cannot all answer
};

// count: in, list length; out, number of threat moves placed at the front.
// list: entries 1..count at list[0..]; room for CandidateLimit + 1, since the
// defence-point test may append a square (even one already listed).
// ownScores: scores of the side to move; otherScores: of the other side.
// result: one of the codes above. lastMoveThreat: the LastMoveThreat flag of
// the side to move. On every loss list[0] holds the other side's best square
// although the returned length is 0.
// Reads the Board, the MoveStack top (its colour stands for the side that
// just moved) and the pattern tables; writes ThreatMarks into ScoreSum (MarkThreatSquare).
// Returns the new list length.
std::uint16_t PruneCandidates(std::uint16_t& count, std::uint16_t* list,
                              const std::uint16_t* ownScores, const std::uint16_t* otherScores,
                              std::int16_t& result, std::uint8_t lastMoveThreat);

}  // namespace quarn
