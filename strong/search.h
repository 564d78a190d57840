// Alpha-beta searcher: iterative deepening principal variation search with
// aspiration windows, a transposition table, threat-ordered moves with killer
// and history moves, forced replies to threats and a continuous-four solver
// at the leaves. Everything it reads and writes is passed in, so several
// searchers could run side by side, each on its own Position.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "strong/movegen.h"
#include "strong/position.h"
#include "strong/prover.h"
#include "strong/threats.h"
#include "strong/tt.h"

namespace quarn::strong {

// Scores: Win - n is a win n plies from the root; a score beyond WinBound
// either way is proven.
constexpr int Win = 30000;
constexpr int WinBound = Win - 1000;
constexpr int Infinite = Win + 1;
constexpr int MaxPly = 128;

using Clock = std::chrono::steady_clock;

struct SearchLimits {
    std::int64_t MaxNodes = 0;  // 0: no node limit
    int MaxDepth = 0;           // 0: as deep as the other limits allow
    bool UseClock = false;      // false: only nodes and depth stop it
    Clock::time_point Start = {};
    std::int64_t OptimumMs = 0;  // no new iteration after this
    std::int64_t MaximumMs = 0;  // stops at once after this
    // Root threat prover (may be null: the threat solvers stand in for it).
    Prover Prove = nullptr;
};

struct SearchResult {
    Square Move = NoSquare;
    int Score = 0;
    int Depth = 0;  // last completed iteration
    std::int64_t Nodes = 0;
};

class Searcher {
public:
    // stop: raised by another thread to end the search (may be null).
    Searcher(Position& pos, TranspositionTable& tt, const SearchLimits& limits,
             const std::atomic<bool>* stop);

    // Searches the side to move's best move. Expects an empty square on the
    // board and no five already on it; the position is unchanged on return.
    SearchResult Run();

private:
    int Search(int alpha, int beta, int depth, int ply, bool pvNode);
    // Turn used so far, in percent of the clock's optimum or of the node
    // budget (0 when neither bounds it).
    int UsedPercent() const;
    // The iterative deepening's limits, in percent of the turn's optimum (or
    // node budget): no new iteration after soft, a stop at hard (never past
    // the maximum).
    void SetSlice(int softPercent, int hardPercent);
    void Deepen(SearchResult& result);
    // The root with a prover: its own win, the opponent's threats, the
    // search among the moves that hold. Without one: the threat solvers.
    void RunWithProver(int rootCount, SearchResult& result);
    void RunWithSolvers(int rootCount, SearchResult& result);
    ProofBudget ProverShare(int percent) const;
    // True when the prover finds the opponent's win after m.
    bool LosesAfter(Square m, int percent);
    bool TimeUp();
    std::int64_t ElapsedMs() const;

    Position& pos_;
    TranspositionTable& tt_;
    SearchLimits limits_;
    const std::atomic<bool>* stop_;
    bool stopped_ = false;
    std::int64_t nodes_ = 0;
    // Nodes and leaf solver moves since the clock was last read.
    std::int64_t clockWork_ = 0;
    static constexpr std::int64_t ClockCheckWork = 1024;
    Square rootBest_ = NoSquare;
    int rootDepth_ = 1;
    // Root moves after which the opponent wins by threats.
    bool excluded_[SquareCount] = {};
    // Ordering bonus of root moves that quarn's search on the root prefers.
    std::int32_t rootBonus_[SquareCount] = {};
    ThreatCache threatCache_;
    ThreatCache vcfCache_;               // of every continuous-four search of this turn
    ScoredMove rootList_[MoveListSize];  // root moves, best ordered first
    // Current slice of the iterative deepening (see SetSlice).
    std::int64_t softMs_ = 0, hardMs_ = 0, softNodes_ = 0, hardNodes_ = 0;
    Square killer_[MaxPly][2] = {};
    std::int32_t history_[2][SquareCount] = {};
    ScoredMove moves_[MaxPly][MoveListSize];
};

}  // namespace quarn::strong
