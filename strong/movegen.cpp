#include "strong/movegen.h"

#include <algorithm>

#include "strong/params.h"

namespace quarn::strong {

std::int32_t OrderScore(const Position& pos, Square s) {
    const std::uint8_t side = pos.SideToMove();
    const std::uint8_t other = Opponent(side);
    return AttackOrder[pos.ThreatAt(side, s)] + DefenceOrder[pos.ThreatAt(other, s)] +
           2 * pos.Value(side, s) + pos.Value(other, s);
}

void SortMoves(ScoredMove* moves, int count) {
    std::sort(moves, moves + count, [](const ScoredMove& a, const ScoredMove& b) {
        return a.Score != b.Score ? a.Score > b.Score : a.Move < b.Move;
    });
}

namespace {

// Marks and lists the empty squares within four of s on the lines where the
// other colour's pattern at s is at least atLeast: where an answer to its
// threat at s can lie.
void AddThreatLineSquares(const Position& pos, std::uint8_t other, Square s, Pattern atLeast,
                          bool* seen, Square* trial, int& trials) {
    for (int d = 0; d < DirectionCount; ++d) {
        if (pos.PatternAt(other, s, d) < atLeast) continue;
        for (int k = -4; k <= 4; ++k) {
            const Square t = static_cast<Square>(s + k * Step[d]);
            if (pos.IsEmpty(t) && !seen[t]) {
                seen[t] = true;
                trial[trials++] = t;
            }
        }
    }
}

// Plays each trial square and appends those after which holds(pos) is true;
// returns the new length.
template <typename Holds>
int KeepHolding(Position& pos, const Square* trial, int trials, ScoredMove* out, int n,
                Holds holds) {
    for (int i = 0; i < trials; ++i) {
        pos.Play(trial[i]);
        const bool kept = holds(pos);
        pos.Undo();
        if (kept) out[n++] = {trial[i], OrderScore(pos, trial[i])};
    }
    return n;
}

}  // namespace

int GenerateMoves(const Position& pos, ScoredMove* out) {
    int n = 0;
    const Square* squares = pos.Squares();
    const int total = pos.SquareTotal();
    for (int i = 0; i < total; ++i) {
        const Square s = squares[i];
        if (pos.IsEmpty(s) && pos.HasNeighbour(s)) out[n++] = {s, OrderScore(pos, s)};
    }
    if (n == 0 && pos.StoneCount() == 0) {
        const int c = pos.Size() / 2;
        out[n++] = {SquareOf(c, c), 0};
    }
    SortMoves(out, n);
    return n;
}

int GenerateDefences(Position& pos, ScoredMove* out) {
    const std::uint8_t side = pos.SideToMove();
    const std::uint8_t other = Opponent(side);
    bool seen[SquareCount] = {};
    Square trial[MoveListSize];
    int trials = 0;
    const Square* squares = pos.Squares();
    const int total = pos.SquareTotal();
    int n = 0;
    for (int i = 0; i < total; ++i) {
        const Square s = squares[i];
        if (!pos.IsEmpty(s)) continue;
        const Threat own = pos.ThreatAt(side, s);
        if (own == ThreatFour || own == ThreatFourThree) {
            seen[s] = true;
            out[n++] = {s, OrderScore(pos, s)};
        }
        // Whatever defends lies on a line through a flex-four point of the
        // opponent, within reach of a five through it: the lines that make
        // the flex four, a four or better.
        if (pos.ThreatAt(other, s) != ThreatFlexFour) continue;
        AddThreatLineSquares(pos, other, s, PatternBlock4, seen, trial, trials);
    }
    n = KeepHolding(pos, trial, trials, out, n, [other](const Position& p) {
        return p.ThreatCount(other, ThreatFlexFour) == 0 && p.ThreatCount(other, ThreatFive) == 0;
    });
    SortMoves(out, n);
    return n;
}

int GenerateCounters(Position& pos, ScoredMove* out) {
    const std::uint8_t side = pos.SideToMove();
    const std::uint8_t other = Opponent(side);
    const bool fourThrees = pos.ThreatCount(other, ThreatFourThree) > 0;
    bool seen[SquareCount] = {};
    Square trial[MoveListSize];
    int trials = 0;
    const Square* squares = pos.Squares();
    const int total = pos.SquareTotal();
    int n = 0;
    for (int i = 0; i < total; ++i) {
        const Square s = squares[i];
        if (!pos.IsEmpty(s)) continue;
        const Threat own = pos.ThreatAt(side, s);
        if (own == ThreatFour || own == ThreatFourThree ||
            (!fourThrees && (own == ThreatThree || own == ThreatThreeThree))) {
            seen[s] = true;
            out[n++] = {s, OrderScore(pos, s)};
        }
        // The lines of the threats: an open three or better.
        const Threat t = pos.ThreatAt(other, s);
        if (t != ThreatFourThree && t != ThreatThreeThree) continue;
        AddThreatLineSquares(pos, other, s, PatternFlex3, seen, trial, trials);
    }
    n = KeepHolding(pos, trial, trials, out, n, [other](const Position& p) {
        return p.ThreatCount(other, ThreatFourThree) == 0 &&
               p.ThreatCount(other, ThreatThreeThree) == 0 &&
               p.ThreatCount(other, ThreatFlexFour) == 0;
    });
    SortMoves(out, n);
    return n;
}

}  // namespace quarn::strong
