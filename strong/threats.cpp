#include "strong/threats.h"

#include <initializer_list>

#include "strong/movegen.h"
#include "strong/params.h"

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
int TryFour(Position& pos, Square m, int maxFours, SolverBudget& budget);

// The fours of Attack, once the position holds no win on the board.
int AttackByFours(Position& pos, int maxFours, SolverBudget& budget, Square* firstMove);

int Attack(Position& pos, int maxFours, SolverBudget& budget, Square* firstMove) {
    const std::uint8_t side = pos.SideToMove();
    const std::uint8_t other = Opponent(side);
    // Wins on the board: a five now, or an open four the defender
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
    ThreatCache* cache = budget.VcfCache;
    const std::uint64_t key = pos.Key();
    if (cache && cache->Known(key) >= maxFours) return 0;
    const int plies = AttackByFours(pos, maxFours, budget, firstMove);
    // A search cut short by the budget proves nothing.
    if (cache && plies == 0 && budget.Nodes > 0) cache->Store(key, maxFours);
    return plies;
}

int AttackByFours(Position& pos, int maxFours, SolverBudget& budget, Square* firstMove) {
    const std::uint8_t side = pos.SideToMove();
    const std::uint8_t other = Opponent(side);
    const int defenderFives = pos.ThreatCount(other, ThreatFive);

    // A defender four must be blocked, and only a block that is a
    // four itself keeps the initiative.
    if (defenderFives == 1) {
        const Square block = pos.FindThreat(other, ThreatFive);
        const Threat t = pos.ThreatAt(side, block);
        if (t != ThreatFour && t != ThreatFourThree) return 0;
        const int plies = TryFour(pos, block, maxFours, budget);
        if (plies && firstMove) *firstMove = block;
        return plies;
    }

    // Every four, those that also make an open three first.
    const Square* squares = pos.Squares();
    const int total = pos.SquareTotal();
    for (const Threat wanted : {ThreatFourThree, ThreatFour}) {
        if (pos.ThreatCount(side, wanted) == 0) continue;
        for (int i = 0; i < total; ++i) {
            const Square m = squares[i];
            if (!pos.IsEmpty(m) || pos.ThreatAt(side, m) != wanted) continue;
            if (budget.Nodes <= 0) return 0;
            const int plies = TryFour(pos, m, maxFours, budget);
            if (plies) {
                if (firstMove) *firstMove = m;
                return plies;
            }
        }
    }
    return 0;
}

int TryFour(Position& pos, Square m, int maxFours, SolverBudget& budget) {
    budget.Spend();
    const std::uint8_t side = pos.SideToMove();
    pos.Play(m);
    int plies = 0;
    const Square block = FiveSquareThrough(pos, side, m);
    if (block != NoSquare) {
        pos.Play(block);
        const int rest = Attack(pos, maxFours - 1, budget, nullptr);
        if (rest) plies = rest + 2;
        pos.Undo();
    }
    pos.Undo();
    return plies;
}

bool VctAttack(Position& pos, int depth, SolverBudget& budget, Square* firstMove);

// The defender to move after an attacker threat: true when every defence
// still loses to threats within depth.
bool VctDefend(Position& pos, int depth, SolverBudget& budget) {
    const std::uint8_t defender = pos.SideToMove();
    const std::uint8_t attacker = Opponent(defender);
    if (pos.ThreatCount(defender, ThreatFive)) return false;
    const int attackerFives = pos.ThreatCount(attacker, ThreatFive);
    if (attackerFives >= 2) return true;
    if (attackerFives == 1) {
        pos.Play(pos.FindThreat(attacker, ThreatFive));
        const bool won = VctAttack(pos, depth, budget, nullptr);
        pos.Undo();
        return won;
    }
    // A three that no longer threatens an open four has fizzled.
    if (pos.ThreatCount(attacker, ThreatFlexFour) == 0) return false;
    ScoredMove defences[MoveListSize];
    const int count = GenerateDefences(pos, defences);
    // Finding the defences tries each candidate on the board: a cost of its
    // own, charged at about what a handful of solver moves cost.
    budget.Spend(DefenceGenerationCost);
    for (int i = 0; i < count; ++i) {
        if (budget.Nodes <= 0) return false;
        pos.Play(defences[i].Move);
        // After a defender four the attacker blocks, and the defender must
        // answer the same threat again.
        const int defenderFives = pos.ThreatCount(defender, ThreatFive);
        bool won = false;
        if (defenderFives == 1) {
            pos.Play(pos.FindThreat(defender, ThreatFive));
            won = VctDefend(pos, depth, budget);
            pos.Undo();
        } else if (defenderFives == 0) {
            won = VctAttack(pos, depth, budget, nullptr);
        }
        pos.Undo();
        if (!won) return false;
    }
    return true;
}

bool VctAttackSearch(Position& pos, int depth, SolverBudget& budget, Square* firstMove);

// The cache around the attacker's search. A result cut short by the budget
// proves nothing and is not kept.
bool VctAttack(Position& pos, int depth, SolverBudget& budget, Square* firstMove) {
    ThreatCache* cache = budget.Cache;
    const std::uint64_t key = pos.Key();
    if (cache && !firstMove) {
        const int known = cache->Known(key);
        if (known == ThreatCache::ProvenWin) return true;
        if (known >= depth) return false;
    }
    const bool won = VctAttackSearch(pos, depth, budget, firstMove);
    if (cache && (won || budget.Nodes > 0)) cache->Store(key, won ? ThreatCache::ProvenWin : depth);
    return won;
}

bool VctAttackSearch(Position& pos, int depth, SolverBudget& budget, Square* firstMove) {
    const std::uint8_t attacker = pos.SideToMove();
    const std::uint8_t defender = Opponent(attacker);
    if (budget.Spend()) return false;
    // Continuous fours first: cheap, and they win outright.
    if (SolveVcf(pos, VcfInsideVctDepth, budget, firstMove)) return true;
    if (depth <= 0) return false;
    // A defender four to block, or an open three of the defender:
    // a three of ours is then too slow.
    if (pos.ThreatCount(defender, ThreatFive) || pos.ThreatCount(defender, ThreatFlexFour))
        return false;
    // Threat moves, double threats first.
    const Square* squares = pos.Squares();
    const int total = pos.SquareTotal();
    for (const Threat wanted : {ThreatFourThree, ThreatThreeThree, ThreatFour, ThreatThree}) {
        if (pos.ThreatCount(attacker, wanted) == 0) continue;
        for (int i = 0; i < total; ++i) {
            const Square m = squares[i];
            if (!pos.IsEmpty(m) || pos.ThreatAt(attacker, m) != wanted) continue;
            if (budget.Nodes <= 0) return false;
            pos.Play(m);
            const bool won = VctDefend(pos, depth - 1, budget);
            pos.Undo();
            if (won) {
                if (firstMove) *firstMove = m;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void ThreatCache::Clear() {
    for (Entry& e : entry_) e = Entry{};
}

int SolveVcf(Position& pos, int maxFours, SolverBudget& budget, Square* firstMove) {
    return Attack(pos, maxFours, budget, firstMove);
}

bool SolveVct(Position& pos, int maxThreats, SolverBudget& budget, Square* firstMove) {
    // Shallow proofs first: they are cheap and the shortest wins.
    for (int depth = 1; depth <= maxThreats && budget.Nodes > 0; ++depth)
        if (VctAttack(pos, depth, budget, firstMove)) return true;
    return false;
}

}  // namespace quarn::strong
