// Move generation and ordering: which squares the search tries, best first.
#pragma once

#include <cstdint>

#include "strong/position.h"

namespace quarn::strong {

struct ScoredMove {
    Square Move;
    std::int32_t Score;
};

// Room for every playing square.
constexpr int MoveListSize = MaxStones;

// Ordering score of s for the side to move: the threats it makes for itself
// and takes from the opponent, then the square values of both.
std::int32_t OrderScore(const Position& pos, Square s);

// Empty squares within two of a stone (the centre on an empty board), with
// their ordering scores, best first; ties go to the lower square. Returns
// the count.
int GenerateMoves(const Position& pos, ScoredMove* out);

// The replies when the opponent can make a flex four next (an open three or
// a double-four point on the board): the side to move's own fours, and every
// move after which the opponent has no flex-four square left. Best first.
// Expects the opponent to have no five square.
int GenerateDefences(Position& pos, ScoredMove* out);

// The replies when the opponent could make a double threat next (a four and
// an open three, or two open threes) but no flex four: the side to move's
// own fours (and its own threes, when the opponent has only double threes:
// a three comes first), and every move after which the opponent has no
// double-threat square left. Best first; 0 when nothing prevents them.
int GenerateCounters(Position& pos, ScoredMove* out);

// Sorts best first, ties to the lower square: a total order, so every build
// sorts alike.
void SortMoves(ScoredMove* moves, int count);

}  // namespace quarn::strong
