// A new game and a take-back free the search graph by taking a new stamp
// instead of wiping the pools. That must be as good as a wipe: no record of
// an old graph may ever be read as live. Whole games are played twice, once
// as the engine plays them and once with the pools wiped before every
// search; every search must come out the same, down to its node count and
// its root's numbers, also across the wrap of the stamp counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "test_support.h"
#include "vuzir/board.h"
#include "vuzir/nodepool.h"
#include "vuzir/search.h"
#include "vuzir/timecontrol.h"

using namespace quarn;

namespace {

struct SearchResult {
    std::uint16_t X, Y;
    std::uint32_t Nodes, Iterations, Proof, Disproof;
    bool operator==(const SearchResult&) const = default;
};

// Deterministic opponent: the first empty point from a fixed walk of the
// board, so both runs see the same replies as long as the engine's moves agree.
void OpponentMove(std::uint32_t& seed) {
    const int n = BoardWidth - 2;
    for (int tries = 0;; ++tries) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
        seed = seed * 1103515245u + 12345u;
        const int y = static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
        // Near the centre, where the search has work to do, while there is room.
        const int shrink = tries < 50 ? 2 : 1;
        const int cx = n / 2 + (x - n / 2) / shrink, cy = n / 2 + (y - n / 2) / shrink;
        if (Board[test::SquareOf(cx, cy)] == CellEmpty) {
            test::Put(cx, cy, CellOpp);
            return;
        }
    }
}

SearchResult Search(bool wipe) {
    if (wipe) ClearGraph();
    SearchResult r{};
    ChooseMove(r.X, r.Y);
    r.Nodes = NodeCount;
    r.Iterations = SearchIterations;
    r.Proof = NodePool[RootNode].ProofNumber;
    r.Disproof = NodePool[RootNode].DisproofNumber;
    PlaceStone(r.X, r.Y, CellOwn);
    return r;
}

// Two games on 15x15 (the second the same opening again, so old index entries
// hold exactly the positions met anew), take-backs to a lower ply, a new game
// on a smaller board.
std::vector<SearchResult> PlaySessions(bool wipe, std::uint32_t firstStamp) {
    test::EnsurePatternTables();
    SearchStamp = firstStamp;
    IterationLimit = 3000;
    std::vector<SearchResult> results;
    for (int game = 0; game < 3; ++game) {
        test::NewBoard(game == 2 ? 10 : 15);
        std::uint32_t seed = 7;
        for (int move = 0; move < 12; ++move) {
            OpponentMove(seed);
            results.push_back(Search(wipe));
            if (move == 6 || move == 9) {
                TakeBackStone();
                TakeBackStone();
                TakeBackStone();
                results.push_back(Search(wipe));
            }
        }
    }
    IterationLimit = 0;
    return results;
}

TEST(SearchStamps, NewStampsPlayAsWipedPools) {
    const std::vector<SearchResult> wiped = PlaySessions(true, 0);
    ASSERT_EQ(wiped.size(), 42u);
    // Far from the wrap, and with the wrap in the middle of the second game.
    for (std::uint32_t firstStamp : {0u, MaxSearchStamp - 20}) {
        const std::vector<SearchResult> stamped = PlaySessions(false, firstStamp);
        ASSERT_EQ(stamped.size(), wiped.size());
        for (std::size_t i = 0; i < wiped.size(); ++i) {
            EXPECT_TRUE(stamped[i] == wiped[i])
                << "search " << i << " from stamp " << firstStamp << ": nodes " << stamped[i].Nodes
                << " vs " << wiped[i].Nodes << ", move " << stamped[i].X << "," << stamped[i].Y
                << " vs " << wiped[i].X << "," << wiped[i].Y;
        }
        if (firstStamp != 0) {
            EXPECT_LT(SearchStamp, 30u) << "the counter wrapped round";
        }
    }
}

}  // namespace
