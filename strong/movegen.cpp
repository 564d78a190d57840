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
        // opponent, within reach of a five through it.
        if (pos.ThreatAt(other, s) != ThreatFlexFour) continue;
        for (int d = 0; d < DirectionCount; ++d) {
            // Only the lines that make the flex four: a four or better.
            if (pos.PatternAt(other, s, d) < PatternBlock4) continue;
            for (int k = -4; k <= 4; ++k) {
                const Square t = static_cast<Square>(s + k * Step[d]);
                if (pos.IsEmpty(t) && !seen[t]) {
                    seen[t] = true;
                    trial[trials++] = t;
                }
            }
        }
    }
    for (int i = 0; i < trials; ++i) {
        pos.Play(trial[i]);
        const bool holds =
            pos.ThreatCount(other, ThreatFlexFour) == 0 && pos.ThreatCount(other, ThreatFive) == 0;
        pos.Undo();
        if (holds) out[n++] = {trial[i], OrderScore(pos, trial[i])};
    }
    SortMoves(out, n);
    return n;
}

}  // namespace quarn::strong

namespace quarn::strong {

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
        const Threat t = pos.ThreatAt(other, s);
        if (t != ThreatFourThree && t != ThreatThreeThree) continue;
        for (int d = 0; d < DirectionCount; ++d) {
            // Only the lines of the threats: an open three or better.
            if (pos.PatternAt(other, s, d) < PatternFlex3) continue;
            for (int k = -4; k <= 4; ++k) {
                const Square u = static_cast<Square>(s + k * Step[d]);
                if (pos.IsEmpty(u) && !seen[u]) {
                    seen[u] = true;
                    trial[trials++] = u;
                }
            }
        }
    }
    for (int i = 0; i < trials; ++i) {
        pos.Play(trial[i]);
        const bool holds = pos.ThreatCount(other, ThreatFourThree) == 0 &&
                           pos.ThreatCount(other, ThreatThreeThree) == 0 &&
                           pos.ThreatCount(other, ThreatFlexFour) == 0;
        pos.Undo();
        if (holds) out[n++] = {trial[i], OrderScore(pos, trial[i])};
    }
    SortMoves(out, n);
    return n;
}

}  // namespace quarn::strong
