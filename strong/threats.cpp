#include "strong/threats.h"

#include <initializer_list>

namespace quarn::strong {

Square FiveSquareThrough(const Position& pos, std::uint8_t colour, Square s) {
    for (int d = 0; d < DirectionCount; ++d) {
        for (int k = -4; k <= 4; ++k) {
            const Square t = static_cast<Square>(s + k * Step[d]);
            if (k != 0 && pos.IsEmpty(t) && pos.ThreatAt(colour, t) == ThreatFive) return t;
        }
    }
    return NoSquare;
}

namespace {

// One attacker four m and the forced block; the plies to the five from the
// position before m, or 0.
int TryFour(Position& pos, Square m, int maxFours, std::int64_t& nodeBudget);

int Attack(Position& pos, int maxFours, std::int64_t& nodeBudget, Square* firstMove) {
    const std::uint8_t side = pos.SideToMove();
    const std::uint8_t other = Opponent(side);
    // Step 1. Wins on the board: a five now, or an open four the defender
    // cannot answer with a five.
    if (pos.ThreatCount(side, ThreatFive)) {
        if (firstMove) *firstMove = pos.FindThreat(side, ThreatFive);
        return 1;
    }
    const int defenderFives = pos.ThreatCount(other, ThreatFive);
    if (defenderFives >= 2) return 0;
    if (defenderFives == 0 && pos.ThreatCount(side, ThreatFlexFour)) {
        if (firstMove) *firstMove = pos.FindThreat(side, ThreatFlexFour);
        return 3;
    }
    if (maxFours <= 0) return 0;

    // Step 2. A defender four must be blocked, and only a block that is a
    // four itself keeps the initiative.
    if (defenderFives == 1) {
        const Square block = pos.FindThreat(other, ThreatFive);
        const Threat t = pos.ThreatAt(side, block);
        if (t != ThreatFour && t != ThreatFourThree) return 0;
        const int plies = TryFour(pos, block, maxFours, nodeBudget);
        if (plies && firstMove) *firstMove = block;
        return plies;
    }

    // Step 3. Every four, those that also make an open three first.
    const Square* squares = pos.Squares();
    const int total = pos.SquareTotal();
    for (const Threat wanted : {ThreatFourThree, ThreatFour}) {
        if (pos.ThreatCount(side, wanted) == 0) continue;
        for (int i = 0; i < total; ++i) {
            const Square m = squares[i];
            if (!pos.IsEmpty(m) || pos.ThreatAt(side, m) != wanted) continue;
            if (nodeBudget <= 0) return 0;
            const int plies = TryFour(pos, m, maxFours, nodeBudget);
            if (plies) {
                if (firstMove) *firstMove = m;
                return plies;
            }
        }
    }
    return 0;
}

int TryFour(Position& pos, Square m, int maxFours, std::int64_t& nodeBudget) {
    --nodeBudget;
    const std::uint8_t side = pos.SideToMove();
    pos.Play(m);
    int plies = 0;
    const Square block = FiveSquareThrough(pos, side, m);
    if (block != NoSquare) {
        pos.Play(block);
        const int rest = Attack(pos, maxFours - 1, nodeBudget, nullptr);
        if (rest) plies = rest + 2;
        pos.Undo();
    }
    pos.Undo();
    return plies;
}

}  // namespace

int SolveVcf(Position& pos, int maxFours, std::int64_t& nodeBudget, Square* firstMove) {
    return Attack(pos, maxFours, nodeBudget, firstMove);
}

}  // namespace quarn::strong
