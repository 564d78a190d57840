// quarn's proof-number search as the strong engine's threat prover. It is the
// same search pbrain-quarn plays with, so what it proves for either side
// within a budget is what that program would find in the same time.
#pragma once

#include <cstdint>

#include "strong/position.h"

namespace quarn::strong {

enum class ProofVerdict : std::uint8_t { Open, Win, Loss };

// What one call may spend: Iterations > 0 counts iterations (deterministic);
// otherwise Ms milliseconds by the clock.
struct ProofBudget {
    std::int32_t Iterations = 0;
    std::int64_t Ms = 0;
    // A check of a move: no stop because only one reply holds (quarn would
    // play it), only a verdict or the end of the budget ends the search.
    bool Whole = false;
};

struct ProofResult {
    ProofVerdict Verdict = ProofVerdict::Open;  // for the side to move
    Square Move = NoSquare;                     // the winning move when Win
    // When Open: the move quarn would play, the one it finds hardest to
    // refute.
    Square Choice = NoSquare;
    std::uint32_t Iterations = 0;
    // When Open: the moves of the side to move after which the search
    // proved the opponent's win (the search tries to win after each, so it
    // finds the refutations of many on the way).
    static constexpr int MaxListed = 64;  // bound of each list of moves below
    Square Lost[MaxListed];
    int LostCount = 0;
    // When Open: the other moves the search examined, split by whether the
    // opponent still has a forcing line open after them (its proof number
    // rests on threats only) or needs a quiet move first.
    Square Forced[MaxListed];
    int ForcedCount = 0;
    Square Quiet[MaxListed];
    int QuietCount = 0;
};

// The one call: a win or a loss proven for pos's side to move. It runs on
// quarn's global board, which holds the command loop's game. When pos is that
// game with quarn's own colour to move, the search runs in place and its graph
// is kept: the loop's stones carry it on to the next turn, as in pbrain-quarn.
// When pos is that game plus one move of quarn's colour, the same graph grows
// below that move. Any other pos gets a graph of its own on a borrowed board,
// and the game is put back. pos is unchanged.
ProofResult ProveWithQuarn(const Position& pos, const ProofBudget& budget);

// How a searcher reaches a prover (null: it has none).
using Prover = ProofResult (*)(const Position& pos, const ProofBudget& budget);

}  // namespace quarn::strong
