#include "vuzir/search.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "test_support.h"
#include "vuzir/board.h"
#include "vuzir/hash.h"
#include "vuzir/nodepool.h"
#include "vuzir/timecontrol.h"

using namespace quarn;

namespace {

// ---------------------------------------------------------------------------
// Back-up on hand-built graphs.

class BackUp : public ::testing::Test {
protected:
    void SetUp() override {
        test::NewBoard(15);
        ClearGraph();
        SearchPly = 10;
        SearchStamp = 10;
        SearchMark = 1280;
        ParentLinkCount = 0;
        LinksInUse = 0;
        next_ = 0;
    }

    // A fresh node with the given numbers and candidate counts.
    std::uint32_t Node(std::uint32_t proof, std::uint32_t disproof, std::uint16_t candidates,
                       std::uint16_t threats = 0) {
        const std::uint32_t n = next_++;
        SearchNode& node = NodePool[n];
        node.Side = CellOwn;
        node.ProofNumber = proof;
        node.DisproofNumber = disproof;
        node.CandidateCount = candidates;
        node.ThreatCount = threats;
        node.ExpandedCount = 0;
        node.Selected = 1;
        node.FirstChild = EndOfList;
        node.FirstParent = EndOfList;
        node.Queued = 0;
        return n;
    }

    static void Link(std::uint32_t parent, std::uint32_t child) {
        LinkNode[AddChildLink(parent)] = child;
        ++NodePool[parent].ExpandedCount;
        if (NodePool[child].FirstParent == EndOfList)
            StartParentList(child, parent);
        else
            AddParentLink(child, parent);
    }

    // The start of an iteration's back-up: x heads the queue.
    static bool BackUpFrom(std::uint32_t x) {
        QueueRead = 0;
        QueueWrite = 0;
        UpdateQueue[0] = x;
        NodePool[x].Queued = 1;
        return RunBackUp();
    }

    std::uint32_t next_ = 0;
};

TEST_F(BackUp, OneThreatMoveAmongQuietOnes) {
    const std::uint32_t x = Node(0, 0, 5, 1);
    const std::uint32_t a = Node(1, 3, 4);
    const std::uint32_t b = Node(PnQuiet | 1, 4, 4);
    Link(x, a);
    Link(x, b);
    RecomputeNode(x);
    EXPECT_EQ(NodePool[x].ProofNumber, 3u);
    EXPECT_EQ(NodePool[x].Selected, 1);
    EXPECT_EQ(NodePool[x].SelectedChild, a);
    EXPECT_EQ(NodePool[x].DisproofNumber, PnQuiet | 5);
}

// ThreatCount 2, four children: children 3 and 4 carry the quiet mark only
// while they have candidates left; the next candidate (5) competes with
// quiet 1.
TEST_F(BackUp, QuietMarkOnlyBeyondTheThreatMovesAndWhileOpen) {
    const struct {
        std::uint32_t disproof[4];
        bool open[4];  // child still has candidates to expand
        std::uint16_t selected;
        std::uint32_t proof;
    } cases[] = {
        {{10, 9, 2, 3}, {true, true, true, false}, 4, 3},
        {{10, 9, 2, 3}, {true, true, true, true}, 2, 9},
        {{10, 9, 2, 3}, {false, false, false, false}, 3, 2},
        {{PnQuiet | 5, PnQuiet | 7, 2, 3}, {true, true, true, true}, 5, PnQuiet | 1},
        {{PnQuiet | 1, PnQuiet | 7, 2, 3}, {true, true, true, true}, 1, PnQuiet | 1},
    };
    for (const auto& tc : cases) {
        SetUp();
        const std::uint32_t x = Node(0, 0, 6, 2);
        for (int k = 0; k < 4; ++k) {
            const std::uint32_t y = Node(1, tc.disproof[k], 3);
            NodePool[y].ExpandedCount = tc.open[k] ? 1 : 3;
            Link(x, y);
        }
        RecomputeNode(x);
        EXPECT_EQ(NodePool[x].Selected, tc.selected);
        EXPECT_EQ(NodePool[x].ProofNumber, tc.proof);
        EXPECT_EQ(NodePool[x].DisproofNumber, 2u + 4u);
    }
}

TEST_F(BackUp, ChildThatCannotWinMakesTheDisproofInfinite) {
    const std::uint32_t x = Node(0, 0, 2);
    const std::uint32_t a = Node(5, 2, 3);
    const std::uint32_t b = Node(PnInfinite, 0, 0);
    Link(x, a);
    Link(x, b);
    RecomputeNode(x);
    EXPECT_EQ(NodePool[x].DisproofNumber & PnMarks, PnMarks);
    EXPECT_EQ(NodePool[x].DisproofNumber & PnMagnitude, 6u);
    EXPECT_EQ(NodePool[x].ProofNumber, 0u) << "child b is lost for its side";
}

TEST_F(BackUp, ProofAndDisproofSumsSaturate) {
    const std::uint32_t x = Node(0, 0, 3);
    for (int k = 0; k < 3; ++k) Link(x, Node(PnMagnitude - 1, 4, 1));
    RecomputeNode(x);
    EXPECT_EQ(NodePool[x].DisproofNumber, PnMagnitude);
}

// r -> a -> b, r -> c -> b, b -> d: a change at d reaches r through both
// paths; a back-up that leaves a node's numbers alone stops there.
TEST_F(BackUp, PropagatesThroughEveryParentAndStopsWhereNothingChanged) {
    const std::uint32_t r = Node(0, 0, 2, 2);
    const std::uint32_t a = Node(0, 0, 1, 1);
    const std::uint32_t c = Node(0, 0, 1, 1);
    const std::uint32_t b = Node(0, 0, 1, 1);
    const std::uint32_t d = Node(2, 1, 2);
    NodePool[d].ExpandedCount = 2;
    Link(r, a);
    Link(r, c);
    Link(a, b);
    Link(c, b);
    Link(b, d);
    for (std::uint32_t n : {b, a, c, r}) RecomputeNode(n);
    EXPECT_EQ(NodePool[r].ProofNumber, 1u);
    EXPECT_EQ(NodePool[r].DisproofNumber, 4u);

    NodePool[d].ProofNumber = 1;
    NodePool[d].DisproofNumber = 3;
    ASSERT_TRUE(BackUpFrom(b));
    EXPECT_EQ(NodePool[b].ProofNumber, 3u);
    EXPECT_EQ(NodePool[b].DisproofNumber, 1u);
    for (std::uint32_t n : {a, c}) {
        EXPECT_EQ(NodePool[n].ProofNumber, 1u);
        EXPECT_EQ(NodePool[n].DisproofNumber, 3u);
    }
    EXPECT_EQ(NodePool[r].ProofNumber, 3u);
    EXPECT_EQ(NodePool[r].DisproofNumber, 2u);
    EXPECT_EQ(QueueWrite, 4u) << "r queued once by each of a and c";
    for (std::uint32_t n : {r, a, b, c, d}) EXPECT_EQ(NodePool[n].Queued, 0);

    // Nothing changed below b: r is not recomputed, so a marker survives.
    NodePool[r].ProofNumber = 12345;
    ASSERT_TRUE(BackUpFrom(b));
    EXPECT_EQ(NodePool[r].ProofNumber, 12345u);
}

// A node with more parents than the queue holds: the back-up gives up, and
// leaves no node marked as waiting.
TEST_F(BackUp, FullQueueEndsTheBackUpCleanly) {
    const std::uint32_t b = Node(0, 0, 1, 1);
    const std::uint32_t d = Node(2, 1, 1);
    NodePool[d].ExpandedCount = 1;
    Link(b, d);
    // The parent list is written in one pass (appending one by one would walk
    // it every time).
    constexpr std::uint32_t parents = UpdateQueueSize + 100;
    std::uint32_t last = EndOfList;
    for (std::uint32_t k = 0; k < parents; ++k) {
        const std::uint32_t p = Node(0, 0, 1, 1);
        LinkNode[AddChildLink(p)] = b;
        NodePool[p].ExpandedCount = 1;
        const std::uint32_t link = ParentLinkCount++;
        ParentNode[link] = p;
        ParentNext[link] = EndOfList;
        if (last == EndOfList)
            NodePool[b].FirstParent = link;
        else
            ParentNext[last] = link;
        last = link;
    }
    ASSERT_FALSE(BackUpFrom(b));
    for (std::uint32_t n = 0; n < next_; ++n) ASSERT_EQ(NodePool[n].Queued, 0) << n;
}

// ---------------------------------------------------------------------------
// Whole searches on real positions, fixed budget.

class Search : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsurePatternTables();
        test::NewBoard(15);
    }

    // Stones as (x, y) pairs: own first, then the opponent's.
    static void Position(std::initializer_list<std::pair<int, int>> own,
                         std::initializer_list<std::pair<int, int>> opp) {
        for (const auto& p : own) test::Put(p.first, p.second, CellOwn);
        for (const auto& p : opp) test::Put(p.first, p.second, CellOpp);
    }

    // ChooseMove, checking that the position is left as it was; manager (x, y).
    static std::pair<int, int> Choose() {
        const std::uint16_t count = MoveCount;
        const std::uint32_t index = IndexHash;
        const std::uint64_t check = CheckHash;
        std::uint8_t before[BoardStorageSize];
        std::copy(BoardStorage, BoardStorage + BoardStorageSize, before);
        std::uint16_t x = 0, y = 0;
        ChooseMove(x, y);
        EXPECT_EQ(MoveCount, count);
        EXPECT_EQ(IndexHash, index);
        EXPECT_EQ(CheckHash, check);
        EXPECT_TRUE(std::equal(BoardStorage, BoardStorage + BoardStorageSize, before));
        EXPECT_EQ(SearchBudget.load(), 0);
        EXPECT_EQ(Board[SquareAt(x, y)], CellEmpty);
        return {x - 1, y - 1};
    }
};

using Point = std::pair<int, int>;

TEST_F(Search, FewerThanTwoStonesEvaluateTheRootOnly) {
    EXPECT_EQ(Choose(), Point(7, 7)) << "first point of the open-board rule";
    EXPECT_EQ(NodeCount, 1u);
    EXPECT_EQ(SearchIterations, 0u);

    test::NewBoard(15);
    test::Put(7, 7, CellOpp);
    Choose();
    EXPECT_EQ(NodeCount, 1u);
    EXPECT_EQ(SearchIterations, 0u);
}

TEST_F(Search, ImmediateWinIsPlayedWithoutIterations) {
    Position({{3, 7}, {4, 7}, {5, 7}, {6, 7}}, {{3, 3}, {9, 12}, {12, 2}, {1, 13}});
    const Point move = Choose();
    EXPECT_TRUE(move == Point(2, 7) || move == Point(7, 7));
    EXPECT_EQ(NodePool[RootNode].ProofNumber, 0u);
    EXPECT_EQ(SearchIterations, 0u);
    EXPECT_EQ(NodeCount, 1u);
}

TEST_F(Search, LostRootPlaysTheBlockLeftInEntryOne) {
    Position({{3, 3}, {9, 12}, {12, 2}, {1, 13}}, {{3, 7}, {4, 7}, {5, 7}, {6, 7}});
    const Point move = Choose();
    EXPECT_TRUE(move == Point(2, 7) || move == Point(7, 7)) << move.first << "," << move.second;
    EXPECT_EQ(NodePool[RootNode].DisproofNumber, 0u);
    EXPECT_EQ(SearchIterations, 0u);
    EXPECT_EQ(NodePool[RootNode].CandidateCount, 0);
}

TEST_F(Search, BlocksAFourThatWouldWin) {
    Position({{7, 7}, {8, 8}, {7, 10}}, {{3, 10}, {4, 10}, {5, 10}, {6, 10}});
    EXPECT_EQ(Choose(), Point(2, 10));
}

// A root with one candidate (the block of a four): the move choice stops
// after its first iteration, a search asked to prove goes on, and so does
// a search below a root move whose child has one reply.
TEST_F(Search, OneMoveThatHoldsEndsOnlyTheMoveChoice) {
    const auto blockFour = [] {
        test::NewBoard(15);
        Position({{7, 7}, {8, 8}, {7, 10}}, {{3, 10}, {4, 10}, {5, 10}, {6, 10}});
    };
    blockFour();
    EXPECT_EQ(Choose(), Point(2, 10));
    EXPECT_EQ(SearchIterations, 1u);

    blockFour();
    StopWhenOneMoveHolds = false;
    EXPECT_EQ(Choose(), Point(2, 10));
    StopWhenOneMoveHolds = true;
    EXPECT_EQ(SearchIterations, 63u);

    // Our four leaves the opponent one reply; below it the search runs on.
    test::NewBoard(15);
    Position({{3, 10}, {4, 10}, {5, 10}, {8, 3}}, {{7, 7}, {8, 8}, {7, 9}, {2, 10}});
    Choose();
    const SearchNode& top = NodePool[RootNode];
    unsigned j = 0;
    while (j < top.CandidateCount && top.Candidates[j] != test::SquareOf(6, 10)) ++j;
    ASSERT_LT(j, top.CandidateCount) << "the four is a candidate";
    const std::uint32_t child = SearchBelowRoot(test::SquareOf(6, 10));
    ASSERT_LT(child, NoNode);
    EXPECT_EQ(NodePool[child].CandidateCount, 1);
    EXPECT_GT(SearchIterations, 1u);
    EXPECT_TRUE(StopWhenOneMoveHolds) << "the move choice's rule is back";
}

TEST_F(Search, FixedBudgetGivesTheRootPlus63IterationsOnANewGraph) {
    Position({{7, 7}, {8, 8}}, {{7, 8}, {6, 6}});
    Choose();
    EXPECT_EQ(SearchIterations, 63u);
    EXPECT_GT(NodeCount, 1u);
    EXPECT_LE(NodeCount, 64u);
}

TEST_F(Search, SameGameGivesTheSameMoves) {
    auto play = [] {
        test::NewBoard(15);
        test::Put(7, 7, CellOpp);
        std::vector<Point> moves;
        for (int turn = 0; turn < 6; ++turn) {
            std::uint16_t x = 0, y = 0;
            ChooseMove(x, y);
            moves.emplace_back(x, y);
            PlaceStone(x, y, CellOwn);
            // The opponent answers with the engine's choice for it: mirror.
            const std::uint16_t mx = static_cast<std::uint16_t>(BoardWidth - 1 - x);
            if (Board[SquareAt(mx, y)] == CellEmpty)
                PlaceStone(mx, y, CellOpp);
            else
                break;
        }
        return moves;
    };
    EXPECT_EQ(play(), play());
}

// A kept root that is the opponent's node (BEGIN right after the engine's own
// move): it is dropped and the position searched for the engine.
TEST_F(Search, KeptRootOfTheOpponentIsDropped) {
    Position({{7, 7}, {8, 8}}, {{7, 8}, {6, 6}});
    std::uint16_t x = 0, y = 0;
    ChooseMove(x, y);
    PlaceStone(x, y, CellOwn);
    ASSERT_LT(RootNode, NoNode);
    ASSERT_EQ(NodePool[RootNode].Side, CellOpp);
    Choose();
    EXPECT_EQ(RootNode, 0u) << "a new graph";
    EXPECT_EQ(NodePool[0].Side, CellOwn);
    EXPECT_EQ(SearchIterations, 63u);
}

// A search's graph grows below one of its root's moves: that child is
// searched as the root on the same budget, the candidates before it are
// expanded first (children stay in candidate order), and the game is left as
// it was. Only the graph of a search on this very position may grow.
TEST_F(Search, SearchBelowRootGrowsOneChildOfTheLastSearch) {
    // Threat moves of ours keep the quiet candidates unexpanded.
    Position({{7, 7}, {8, 7}, {7, 9}, {9, 9}}, {{6, 6}, {10, 10}, {5, 8}, {11, 6}});
    Choose();
    const std::uint32_t root = RootNode;
    const SearchNode& top = NodePool[root];
    ASSERT_LT(top.ExpandedCount, top.CandidateCount) << "the last candidate is not expanded yet";
    const std::uint16_t last = top.Candidates[top.CandidateCount - 1];
    const std::uint16_t count = MoveCount;
    const std::uint64_t check = CheckHash;
    std::uint8_t before[BoardStorageSize];
    std::copy(BoardStorage, BoardStorage + BoardStorageSize, before);
    const std::uint32_t nodes = NodeCount;

    const std::uint32_t child = SearchBelowRoot(last);
    ASSERT_LT(child, NoNode);
    EXPECT_EQ(top.ExpandedCount, top.CandidateCount);
    EXPECT_EQ(NodePool[child].Side, CellOpp);
    EXPECT_GT(NodePool[child].ExpandedCount, 0);
    EXPECT_EQ(SearchIterations, 64u) << "the whole budget below the child";
    EXPECT_GT(NodeCount, nodes + 32);
    EXPECT_EQ(RootNode, root);
    EXPECT_EQ(MoveCount, count);
    EXPECT_EQ(CheckHash, check);
    EXPECT_TRUE(std::equal(BoardStorage, BoardStorage + BoardStorageSize, before));
    EXPECT_EQ(SearchBudget.load(), 0);
    ToggleStoneHash(CellOwn, last);
    EXPECT_EQ(NodePool[child].PositionCheck, CheckHash) << "the root's position and the move";
    ToggleStoneHash(CellOwn, last);

    // Refused: a square that is no candidate, and a graph whose root has
    // moved on with the game.
    EXPECT_EQ(SearchBelowRoot(test::SquareOf(7, 7)), NoNode);
    PlaceStone(last % BoardWidth, last / BoardWidth, CellOwn);
    EXPECT_EQ(SearchBelowRoot(top.Candidates[0]), NoNode);
}

TEST_F(Search, AlmostFullBoardAnswersWithTheLastPoint) {
    // 5x5 filled without five in a row for either side, one point left.
    test::NewBoard(5);
    const char* rows[5] = {"xxoox", "ooxxo", "xxoox", "ooxxo", "xxoo."};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (rows[y][x] != '.') test::Put(x, y, rows[y][x] == 'x' ? CellOwn : CellOpp);
    EXPECT_EQ(Choose(), Point(4, 4));

    // Two points left: every line of play ends on a full board.
    test::NewBoard(5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (rows[y][x] != '.' && !(x == 0 && y == 0))
                test::Put(x, y, rows[y][x] == 'x' ? CellOwn : CellOpp);
    const Point move = Choose();
    EXPECT_TRUE(move == Point(0, 0) || move == Point(4, 4));
}

}  // namespace
