// Threat-space solver: continuous fours (VCF). The attacker, the side to
// move, plays only fours (or blocks the opponent's four with a four of its
// own); the defender's reply to a four is forced, so the search is narrow.
#pragma once

#include <chrono>
#include <cstdint>

#include "strong/position.h"

namespace quarn::strong {

// What one solver call may spend: moves tried, and optionally a clock that
// it reads every 128 moves.
struct SolverBudget {
    std::int64_t Nodes = 0;
    bool UseClock = false;
    std::chrono::steady_clock::time_point Deadline = {};

    // Counts one move; true once the budget is spent.
    bool Spend() {
        --Nodes;
        if (UseClock && (Nodes & 127) == 0 && std::chrono::steady_clock::now() >= Deadline)
            Nodes = 0;
        return Nodes <= 0;
    }
};

// Searches a win by continuous fours for the side to move, playing at most
// maxFours four-moves, within budget. Returns the plies to the five
// (1, 3, 5, ...) and writes the first move to firstMove (when not null), or
// returns 0 when it finds none. The position is unchanged on return.
int SolveVcf(Position& pos, int maxFours, SolverBudget& budget, Square* firstMove);

// Searches a win by threats for the side to move: fours and open threes,
// every defence of the opponent answered (its blocks and its own fours), at
// most maxThreats threat moves deep. True with the first move in firstMove
// (when not null) when it proves one within budget.
bool SolveVct(Position& pos, int maxThreats, SolverBudget& budget, Square* firstMove);

// The square that completes a five for colour on a line through s, NoSquare
// if there is none.
Square FiveSquareThrough(const Position& pos, std::uint8_t colour, Square s);

}  // namespace quarn::strong
