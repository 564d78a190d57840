// Threat-space solver: continuous fours (VCF). The attacker, the side to
// move, plays only fours (or blocks the opponent's four with a four of its
// own); the defender's reply to a four is forced, so the search is narrow.
#pragma once

#include <chrono>
#include <cstdint>

#include "strong/position.h"

namespace quarn::strong {

// Results of the threat search by position: proven wins, and the depth up to
// which a position was shown to hold no win. Owned by whoever runs the
// solver (one per searcher); valid for one position tree only.
class ThreatCache {
public:
    static constexpr int Size = 1 << 16;
    void Clear();
    // Depth up to which key is known to hold no win (-1: unknown), or 127
    // for a proven win.
    int Known(std::uint64_t key) const {
        const Entry& e = entry_[key & (Size - 1)];
        return e.Key == key ? e.Depth : -1;
    }
    void Store(std::uint64_t key, int depth) {
        Entry& e = entry_[key & (Size - 1)];
        e.Key = key;
        e.Depth = static_cast<std::int8_t>(depth);
    }
    static constexpr int ProvenWin = 127;

private:
    struct Entry {
        std::uint64_t Key = 0;
        std::int8_t Depth = -1;
    };
    Entry entry_[Size];
};

// What one solver call may spend: moves tried, and optionally a clock that
// it reads every 128 moves.
struct SolverBudget {
    std::int64_t Nodes = 0;
    bool UseClock = false;
    std::chrono::steady_clock::time_point Deadline = {};
    ThreatCache* Cache = nullptr;  // optional, for SolveVct
    // Optional, for SolveVcf: positions shown to hold no win within so many
    // fours. The same fours played in another order meet there again.
    ThreatCache* VcfCache = nullptr;

    std::uint32_t Moves = 0;  // moves counted so far, for the clock

    // Counts n moves' worth of work; true once the budget is spent. The
    // clock is read each time the count passes a multiple of 128, so work
    // charged in bulk (a list of defences) is timed too.
    bool Spend(std::int64_t n = 1) {
        Nodes -= n;
        const std::uint32_t before = Moves;
        Moves += static_cast<std::uint32_t>(n);
        if (UseClock && (before >> 7) != (Moves >> 7) &&
            std::chrono::steady_clock::now() >= Deadline)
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
