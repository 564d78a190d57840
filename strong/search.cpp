#include "strong/search.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "strong/evaluation.h"
#include "strong/params.h"
#include "strong/threats.h"
namespace quarn::strong {

namespace {

// Mate scores in the table count from the stored node, not from the root.
int ToTable(int score, int ply) {
    return score > WinBound ? score + ply : score < -WinBound ? score - ply : score;
}
int FromTable(int score, int ply) {
    return score > WinBound ? score - ply : score < -WinBound ? score + ply : score;
}

// Ordering bonus of the table move and the killers, above any threat score
// except a five.
constexpr std::int32_t TableMoveBonus = 1 << 26;
constexpr std::int32_t KillerBonus[2] = {30000, 25000};

}  // namespace

Searcher::Searcher(Position& pos, TranspositionTable& tt, const SearchLimits& limits,
                   const std::atomic<bool>* stop)
    : pos_(pos), tt_(tt), limits_(limits), stop_(stop) {}

std::int64_t Searcher::ElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - limits_.Start)
        .count();
}

bool Searcher::TimeUp() {
    if (stop_ && stop_->load(std::memory_order_relaxed)) return true;
    if (limits_.MaxNodes && nodes_ >= hardNodes_) return true;
    return limits_.UseClock && ElapsedMs() >= hardMs_;
}

int Searcher::Search(int alpha, int beta, int depth, int ply, bool pvNode) {
    ++nodes_;
    // By the clock, the check's cadence counts the leaves' solver moves too:
    // a run of leaves can spend hundreds of them each. A node budget keeps
    // the node count's cadence, so that its replies stay as they are.
    if (limits_.UseClock ? ++clockWork_ >= ClockCheckWork : (nodes_ & 255) == 0) {
        clockWork_ = 0;
        if (TimeUp()) stopped_ = true;
    }
    if (stopped_) return 0;
    const std::uint8_t side = pos_.SideToMove();
    const std::uint8_t other = Opponent(side);

    // Decided positions: a five to make, two fives to stop, or an
    // open four the opponent cannot answer with a five.
    if (pos_.ThreatCount(side, ThreatFive)) {
        if (ply == 0) rootBest_ = pos_.FindThreat(side, ThreatFive);
        return Win - (ply + 1);
    }
    const int otherFives = pos_.ThreatCount(other, ThreatFive);
    if (otherFives >= 2) {
        if (ply == 0) rootBest_ = pos_.FindThreat(other, ThreatFive);
        return -(Win - (ply + 2));
    }
    if (otherFives == 0 && pos_.ThreatCount(side, ThreatFlexFour)) {
        if (ply == 0) rootBest_ = pos_.FindThreat(side, ThreatFlexFour);
        return Win - (ply + 3);
    }
    if (ply >= MaxPly - 1) return Evaluate(pos_);

    // Transposition table.
    const std::uint64_t key = pos_.Key();
    Square tableMove = NoSquare;
    if (const TtEntry* e = tt_.Probe(key)) {
        tableMove = e->Move;
        const int score = FromTable(e->Score, ply);
        if (!pvNode && e->Depth >= depth && ply > 0) {
            const Bound b = e->GetBound();
            if (b == BoundExact || (b == BoundLower && score >= beta) ||
                (b == BoundUpper && score <= alpha))
                return score;
        }
    }

    // Leaves: a win by continuous fours, else the static value,
    // unless an open three of the opponent asks for a defence first.
    const bool underThree = otherFives == 0 && pos_.ThreatCount(other, ThreatFlexFour) > 0;
    if (depth <= 0 && otherFives == 0) {
        SolverBudget budget;
        budget.Nodes = VcfLeafNodes;
        budget.VcfCache = &vcfCache_;
        const int plies = SolveVcf(pos_, VcfLeafDepth, budget, nullptr);
        clockWork_ += VcfLeafNodes - budget.Nodes;
        if (plies) return Win - (ply + plies);
        // A double-threat point of the opponent (a four with an open three,
        // two open threes) wins next move unless answered: not quiet either.
        const bool underDouble =
            pos_.ThreatCount(other, ThreatFourThree) || pos_.ThreatCount(other, ThreatThreeThree);
        if ((!underThree && !underDouble) || ply >= rootDepth_ + ThreatExtensionPlies) {
            const int eval = Evaluate(pos_);
            return eval;
        }
        depth = 1;
    }

    // Moves: the block of a four, the answers to an open three, or
    // the best-ordered candidates.
    ScoredMove* moves = moves_[ply];
    int count;
    if (otherFives == 1) {
        moves[0] = {pos_.FindThreat(other, ThreatFive), 0};
        count = 1;
    } else if (underThree) {
        count = GenerateDefences(pos_, moves);
        clockWork_ += DefenceGenerationCost;
        if (count == 0) {
            if (ply == 0) rootBest_ = pos_.FindThreat(other, ThreatFlexFour);
            return -(Win - (ply + 4));
        }
    } else {
        count = 0;
        if (pos_.ThreatCount(other, ThreatFourThree) || pos_.ThreatCount(other, ThreatThreeThree))
            count = GenerateCounters(pos_, moves);
        if (count == 0) {
            count = GenerateMoves(pos_, moves);
            if (count == 0) return 0;  // full board: a draw
            // The best-ordered candidates only, the table move always among them.
            if (ply > 0 && count > MaxBranching) {
                for (int i = MaxBranching; i < count; ++i) {
                    if (moves[i].Move == tableMove) {
                        std::swap(moves[i], moves[MaxBranching - 1]);
                        break;
                    }
                }
                count = MaxBranching;
            }
        }
    }
    if (count > 1) {
        for (int i = 0; i < count; ++i) {
            const Square m = moves[i].Move;
            if (m == tableMove)
                moves[i].Score += TableMoveBonus;
            else if (m == killer_[ply][0])
                moves[i].Score += KillerBonus[0];
            else if (m == killer_[ply][1])
                moves[i].Score += KillerBonus[1];
            moves[i].Score += history_[side - 1][m] / 64;
            if (ply == 0) moves[i].Score += rootBonus_[m];
        }
        SortMoves(moves, count);
    }
    // A single reply costs no depth.
    const int childDepth = count == 1 ? depth : depth - 1;

    // Principal variation search over the moves.
    const int alphaStart = alpha;
    int best = -Infinite;
    Square bestMove = NoSquare;
    for (int i = 0; i < count; ++i) {
        const Square m = moves[i].Move;
        if (ply == 0 && excluded_[m]) continue;
        const bool quiet = pos_.ThreatAt(side, m) < ThreatThree &&
                           pos_.ThreatAt(other, m) < ThreatThree && m != killer_[ply][0] &&
                           m != killer_[ply][1];
        // Late quiet moves near the leaves: the ordering has seen them, and
        // a quiet move there rarely beats the threats ordered before it.
        if (!pvNode && ply > 0 && quiet && depth > 0 && depth < LateMovePruningDepth &&
            i >= LateMoveCount[depth] && best > -WinBound)
            continue;
        pos_.Play(m);
        int score;
        if (i == 0) {
            score = -Search(-beta, -alpha, childDepth, ply + 1, pvNode);
        } else {
            int reduction = 0;
            if (depth >= 2 && i >= (pvNode ? LateMoveReductionFrom : LateMoveReductionFromNonPv) &&
                quiet)
                reduction = i >= ReductionThreeFrom && depth >= ReductionThreeDepth ? 3
                            : i >= ReductionTwoFrom && depth >= ReductionTwoDepth   ? 2
                                                                                    : 1;
            score = -Search(-alpha - 1, -alpha, childDepth - reduction, ply + 1, false);
            if (score > alpha && reduction)
                score = -Search(-alpha - 1, -alpha, childDepth, ply + 1, false);
            if (score > alpha && score < beta && pvNode)
                score = -Search(-beta, -alpha, childDepth, ply + 1, true);
        }
        pos_.Undo();
        if (stopped_) return 0;
        if (score > best) {
            best = score;
            bestMove = m;
            if (score > alpha) {
                alpha = score;
                if (ply == 0) rootBest_ = m;
                if (alpha >= beta) {
                    if (quiet && killer_[ply][0] != m) {
                        killer_[ply][1] = killer_[ply][0];
                        killer_[ply][0] = m;
                    }
                    history_[side - 1][m] += depth * depth;
                    break;
                }
            }
        }
    }
    const Bound bound = best >= beta ? BoundLower : best > alphaStart ? BoundExact : BoundUpper;
    tt_.Store(key, ToTable(best, ply), bestMove, depth, bound);
    return best;
}

int Searcher::UsedPercent() const {
    if (limits_.UseClock)
        return static_cast<int>(ElapsedMs() * 100 / std::max<std::int64_t>(1, limits_.OptimumMs));
    if (limits_.MaxNodes) return static_cast<int>(nodes_ * 100 / limits_.MaxNodes);
    return 0;
}

ProofBudget Searcher::ProverShare(int percent) const {
    ProofBudget b;
    if (limits_.UseClock)
        b.Ms = std::max<std::int64_t>(1, limits_.OptimumMs * percent / 100);
    else
        b.Iterations = static_cast<std::int32_t>(
            limits_.MaxNodes ? std::max<std::int64_t>(1, limits_.MaxNodes * percent / 100)
                             : ProverDefaultIterations);
    return b;
}

void Searcher::SetSlice(int softPercent, int hardPercent) {
    softMs_ = limits_.OptimumMs * softPercent / 100;
    hardMs_ = std::min(limits_.MaximumMs, limits_.OptimumMs * hardPercent / 100);
    softNodes_ = limits_.MaxNodes * softPercent / 100;
    hardNodes_ = limits_.MaxNodes * hardPercent / 100;
}

bool Searcher::LosesAfter(Square m, int percent) {
    pos_.Play(m);
    ProofBudget budget = ProverShare(percent);
    budget.Whole = true;
    const ProofResult after = limits_.Prove(pos_, budget);
    pos_.Undo();
    nodes_ += after.Iterations;
    return after.Verdict == ProofVerdict::Win;
}

void Searcher::Deepen(SearchResult& result) {
    const int maxDepth = limits_.MaxDepth > 0 ? std::min(limits_.MaxDepth, MaxPly / 2) : MaxPly / 2;
    stopped_ = false;
    int previous = 0;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        rootDepth_ = depth;
        rootBest_ = NoSquare;
        int window = AspirationWindow;
        int alpha = -Infinite;
        int beta = Infinite;
        if (depth >= 3 && std::abs(previous) < WinBound) {
            alpha = previous - window;
            beta = previous + window;
        }
        int score = 0;
        for (;;) {
            score = Search(alpha, beta, depth, 0, true);
            if (stopped_) break;
            if (score <= alpha && alpha > -Infinite) {
                alpha = std::max(-Infinite, alpha - window);
            } else if (score >= beta && beta < Infinite) {
                beta = std::min(Infinite, beta + window);
            } else {
                break;
            }
            window *= 2;
            if (window > 1000) {
                alpha = -Infinite;
                beta = Infinite;
            }
        }
        if (rootBest_ != NoSquare && !excluded_[rootBest_]) result.Move = rootBest_;
        if (stopped_) break;
        result.Score = score;
        result.Depth = depth;
        previous = score;
        // Proven either way: deeper search changes nothing.
        if (std::abs(score) > WinBound) break;
        if (limits_.UseClock && ElapsedMs() >= softMs_) break;
        if (limits_.MaxNodes && nodes_ >= softNodes_) break;
    }
}

SearchResult Searcher::Run() {
    SearchResult result;
    nodes_ = 0;
    stopped_ = false;
    // The whole turn: soft at the optimum, hard at the maximum.
    SetSlice(100, limits_.UseClock ? static_cast<int>(limits_.MaximumMs * 100 /
                                                      std::max<std::int64_t>(1, limits_.OptimumMs))
                                   : 100);
    tt_.NewSearch();
    std::fill(std::begin(excluded_), std::end(excluded_), false);
    std::fill(std::begin(rootBonus_), std::end(rootBonus_), 0);
    const std::uint8_t side = pos_.SideToMove();
    const std::uint8_t other = Opponent(side);

    // Moves decided without a search: a five, the block of a four,
    // an open four, a win by continuous fours.
    Square forced = pos_.FindThreat(side, ThreatFive);
    if (forced == NoSquare) forced = pos_.FindThreat(other, ThreatFive);
    if (forced == NoSquare) forced = pos_.FindThreat(side, ThreatFlexFour);
    if (forced != NoSquare) {
        result.Move = forced;
        return result;
    }
    // A node budget bounds the solvers too: a fifth of it each at most.
    const auto share = [&](std::int64_t nodes) {
        return limits_.MaxNodes ? std::min(nodes, limits_.MaxNodes / 5) : nodes;
    };
    vcfCache_.Clear();
    SolverBudget budget;
    budget.VcfCache = &vcfCache_;
    budget.Nodes = share(VcfRootNodes);
    budget.UseClock = limits_.UseClock;
    budget.Deadline = limits_.Start + std::chrono::milliseconds(limits_.OptimumMs / 10);
    Square vcfMove = NoSquare;
    if (const int plies = SolveVcf(pos_, VcfRootDepth, budget, &vcfMove)) {
        result.Move = vcfMove;
        result.Score = Win - plies;
        result.Nodes = share(VcfRootNodes) - budget.Nodes;
        return result;
    }
    nodes_ = share(VcfRootNodes) - budget.Nodes;

    // The root moves; a single one (the only answer to an open
    // three, the centre of an empty board) is played at once. Kept aside:
    // the search reuses the ply-0 list.
    int rootCount = 0;
    if (pos_.ThreatCount(other, ThreatFlexFour))
        rootCount = GenerateDefences(pos_, rootList_);
    else if (pos_.ThreatCount(other, ThreatFourThree) || pos_.ThreatCount(other, ThreatThreeThree))
        rootCount = GenerateCounters(pos_, rootList_);
    // Nothing holds: the search still picks the move that lasts longest.
    if (rootCount == 0) rootCount = GenerateMoves(pos_, rootList_);
    if (rootCount > 0) result.Move = rootList_[0].Move;
    if (rootCount <= 1) {
        result.Nodes = nodes_;
        return result;
    }

    if (limits_.Prove) {
        RunWithProver(rootCount, result);
    } else {
        RunWithSolvers(rootCount, result);
    }
    result.Nodes = nodes_;
    return result;
}

void Searcher::RunWithProver(int rootCount, SearchResult& result) {
    // Quarn's search on the root: a win of ours, or on the way the
    // refutations of some of our moves, which are then left out.
    const ProofResult own = limits_.Prove(pos_, ProverShare(ProverOwnShare));
    nodes_ += own.Iterations;
    if (own.Verdict == ProofVerdict::Win && own.Move != NoSquare && pos_.IsEmpty(own.Move)) {
        result.Move = own.Move;
        result.Score = WinBound + 1;
        return;
    }
    // A proven loss: nothing to leave out, the search picks the longest
    // resistance.
    for (int i = 0; i < own.LostCount; ++i) excluded_[own.Lost[i]] = true;
    // Refuted moves may lie outside our root list; what counts is whether
    // any of the list is left.
    int kept = 0;
    for (int i = 0; i < rootCount; ++i) kept += !excluded_[rootList_[i].Move];
    if (kept == 0) std::fill(std::begin(excluded_), std::end(excluded_), false);
    // Moves after which the opponent keeps a forcing line open (its proof
    // number rests on threats only) are left out too, while one after which
    // it needs a quiet move remains: with its whole turn the opponent's
    // search often completes such a line.
    if (kept > 0 && own.ForcedCount > 0) {
        bool quietLeft = false;
        for (int i = 0; i < own.QuietCount; ++i)
            for (int j = 0; j < rootCount; ++j)
                quietLeft |= rootList_[j].Move == own.Quiet[i] && !excluded_[own.Quiet[i]];
        if (quietLeft)
            for (int i = 0; i < own.ForcedCount; ++i) excluded_[own.Forced[i]] = true;
    }

    // The moves after which quarn's search found the opponent in need of a
    // quiet move, and its own choice, are searched early, before the
    // late-move reductions start.
    for (int i = 0; i < own.QuietCount; ++i) rootBonus_[own.Quiet[i]] = RootQuietBonus;
    if (own.Choice != NoSquare) rootBonus_[own.Choice] += RootChoiceBonus;

    // The search's choice among the rest, checked on a budget of its
    // own; a refuted choice is out and the search chooses again.
    SetSlice(std::min(100, UsedPercent() + ProverSearchShare), ProverSearchEnd);
    Deepen(result);
    bool refuted[SquareCount] = {};  // by a check of this turn
    for (;;) {
        const Square choice = result.Move;
        const int left = ProverCheckEnd - UsedPercent();
        if ((stop_ && stop_->load()) || left < ProverCheckMin || choice == NoSquare ||
            excluded_[choice])
            return;
        if (!LosesAfter(choice, std::min(left, ProverCheckShare))) return;
        excluded_[choice] = true;
        refuted[choice] = true;
        // quarn's own choice when it still stands (the move its search found
        // hardest to refute), checked in turn while time is left.
        if (own.Choice != NoSquare && !excluded_[own.Choice] && pos_.IsEmpty(own.Choice)) {
            result.Move = own.Choice;
            continue;
        }
        // Then the other moves quarn's search examined and did not refute:
        // those after which the opponent needs a quiet move, then those left
        // out for the forcing line it keeps. After a refutation, a move that
        // search never examined is seldom a defence, and the time left may
        // not suffice to check one.
        const auto firstLeft = [&](const Square* list, int count) {
            for (int i = 0; i < count; ++i)
                if (!refuted[list[i]] && pos_.IsEmpty(list[i])) return list[i];
            return NoSquare;
        };
        Square next = firstLeft(own.Quiet, own.QuietCount);
        if (next == NoSquare) next = firstLeft(own.Forced, own.ForcedCount);
        if (next != NoSquare) {
            excluded_[next] = false;
            result.Move = next;
            continue;
        }
        // The next best among the moves still in, then a short search.
        result.Move = NoSquare;
        for (int i = 0; i < rootCount && result.Move == NoSquare; ++i)
            if (!excluded_[rootList_[i].Move]) result.Move = rootList_[i].Move;
        if (result.Move == NoSquare) {
            // All refuted: the longest resistance among everything.
            std::fill(std::begin(excluded_), std::end(excluded_), false);
            result.Move = choice;
            return;
        }
        const int used = UsedPercent();
        SetSlice(std::min(100, used + ProverResearchShare),
                 std::min(100, used + 2 * ProverResearchShare));
        Deepen(result);
    }
}

void Searcher::RunWithSolvers(int rootCount, SearchResult& result) {
    const std::uint8_t side = pos_.SideToMove();
    const std::uint8_t other = Opponent(side);
    const auto share = [&](std::int64_t nodes) {
        return limits_.MaxNodes ? std::min(nodes, limits_.MaxNodes / 5) : nodes;
    };
    // A win by threats of our own.
    threatCache_.Clear();
    SolverBudget threats;
    threats.Cache = &threatCache_;
    threats.VcfCache = &vcfCache_;
    threats.Nodes = share(VctRootNodes);
    threats.UseClock = limits_.UseClock;
    threats.Deadline = limits_.Start + std::chrono::milliseconds(limits_.OptimumMs / 4);
    Square vctMove = NoSquare;
    if (SolveVct(pos_, VctRootDepth, threats, &vctMove)) {
        result.Move = vctMove;
        result.Score = Win - 2 * VctRootDepth;
        nodes_ += share(VctRootNodes) - threats.Nodes;
        return;
    }
    nodes_ += share(VctRootNodes) - threats.Nodes;

    // If the opponent would win by threats were it to move now, the
    // best-ordered root moves after which it still does are left out.
    SolverBudget guard;
    guard.Cache = &threatCache_;
    guard.VcfCache = &vcfCache_;
    guard.Nodes = share(VctGuardNodes);
    guard.UseClock = limits_.UseClock;
    guard.Deadline = limits_.Start + std::chrono::milliseconds(limits_.OptimumMs * 9 / 20);
    pos_.SetSideToMove(other);
    const bool threatened = SolveVct(pos_, VctRootDepth, guard, nullptr);
    pos_.SetSideToMove(side);
    if (threatened) {
        int kept = 0;
        const int tested = std::min(rootCount, VctGuardMoves);
        for (int i = 0; i < tested && guard.Nodes > 0; ++i) {
            const Square m = rootList_[i].Move;
            pos_.Play(m);
            SolverBudget one = guard;
            one.Nodes = std::min<std::int64_t>(guard.Nodes, share(VctGuardNodes) / VctGuardMoves);
            const std::int64_t before = one.Nodes;
            excluded_[m] = SolveVct(pos_, VctRootDepth, one, nullptr);
            guard.Nodes -= before - one.Nodes;
            pos_.Undo();
            kept += !excluded_[m];
        }
        // Every tested move loses: better to let the search choose among them.
        if (kept == 0 && tested == rootCount)
            std::fill(std::begin(excluded_), std::end(excluded_), false);
        if (kept == 0 && tested < rootCount)
            for (int i = 0; i < tested; ++i) excluded_[rootList_[i].Move] = true;
    }
    nodes_ += share(VctGuardNodes) - guard.Nodes;
    for (int i = 0; i < rootCount; ++i) {
        if (!excluded_[rootList_[i].Move]) {
            result.Move = rootList_[i].Move;
            break;
        }
    }
    Deepen(result);
}

}  // namespace quarn::strong
