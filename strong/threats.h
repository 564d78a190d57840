// Threat-space solver: continuous fours (VCF). The attacker, the side to
// move, plays only fours (or blocks the opponent's four with a four of its
// own); the defender's reply to a four is forced, so the search is narrow.
#pragma once

#include <cstdint>

#include "strong/position.h"

namespace quarn::strong {

// Searches a win by continuous fours for the side to move, playing at most
// maxFours four-moves and spending at most nodeBudget of them in all (the
// budget is decreased by the four-moves tried). Returns the plies to the
// five (1, 3, 5, ...) and writes the first move to firstMove (when not
// null), or returns 0 when it finds none. The position is unchanged on return.
int SolveVcf(Position& pos, int maxFours, std::int64_t& nodeBudget, Square* firstMove);

// The square that completes a five for colour on a line through s, NoSquare
// if there is none.
Square FiveSquareThrough(const Position& pos, std::uint8_t colour, Square s);

}  // namespace quarn::strong
