/*
 * Tests for carrying a search graph from one move to the next. A played stone moves RootNode down
 * to the matching expanded child, and the next search keeps only what that root reaches. The
 * KeptGraph tests build small graphs by hand, stamped as if by a search at ply 8, then let Mark
 * act as the start of a search at ply 10 and check which nodes, links, parent lists and index
 * entries are live. The Reuse tests run real searches from a fixed four-stone position and follow
 * the engine's move and a reply through PlaceStone. All tests share the global pools, so each case
 * starts from SetUp.
 */
#include "vuzir/reuse.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "test_support.h"
#include "vuzir/board.h"
#include "vuzir/nodepool.h"
#include "vuzir/search.h"

using namespace quarn;

namespace {

// Hand-built graphs, stamped by an older search at ply 8.
class KeptGraph : public ::testing::Test {
protected:
    void SetUp() override {
        test::NewBoard(15);
        ClearGraph();
        SearchPly = 8;
        SearchStamp = 8;
        // The index mark is the stamp times 128, so an entry marked at stamp 8 (1024) is below the
        // 1280 that Mark sets and reads as stale.
        SearchMark = 8 * 128;
        ParentLinkCount = 0;
        LinksInUse = 0;
    }

    static void Node(std::uint32_t n, std::uint16_t side,
                     std::initializer_list<std::uint16_t> candidates, std::uint16_t threats = 0) {
        SearchNode& node = NodePool[n];
        node.Side = side;
        node.CandidateCount = 0;
        for (std::uint16_t s : candidates) node.Candidates[node.CandidateCount++] = s;
        node.ThreatCount = threats;
        node.ExpandedCount = 0;
        node.FirstChild = EndOfList;
        node.FirstParent = EndOfList;
        node.Stamp = 8;
        // 1000 + n gives each node its own index slot for Indexed to start probing from.
        node.HashIndex = 1000 + n;
    }

    static void Link(std::uint32_t parent, std::uint32_t child) {
        // Child links keep call order, so linking in candidate order makes the k-th link the reply
        // to Candidates[k], as the cases below assume.
        const std::uint32_t link = AddChildLink(parent);
        LinkNode[link] = child;
        LinkStamp[link] = 8;
        ++NodePool[parent].ExpandedCount;
        // The first parent starts the list and later ones join it, as d gets both a and b below.
        if (NodePool[child].FirstParent == EndOfList)
            StartParentList(child, parent);
        else
            AddParentLink(child, parent);
    }

    // The start of the next search, two plies on.
    static bool Mark() {
        SearchPly = 10;
        SearchStamp = 10;
        SearchMark = 10 * 128;
        // The counters are zeroed so that afterwards they hold only what MarkKeptGraph kept.
        NodeCount = 0;
        ParentLinkCount = 0;
        LinksInUse = 0;
        return MarkKeptGraph();
    }

    static std::vector<std::uint32_t> Parents(std::uint32_t n) {
        std::vector<std::uint32_t> parents;
        for (std::uint32_t p = NodePool[n].FirstParent; p != EndOfList; p = ParentNext[p])
            parents.push_back(ParentNode[p]);
        return parents;
    }

    static bool Indexed(std::uint32_t n) {
        std::uint32_t e = NodePool[n].HashIndex;
        // An entry marked before this search is stale and ends the probe at once.
        if (EntryMark[e] < SearchMark) return false;
        for (;;) {
            if (EntryNode[e] == n) return true;
            // The low bits of the mark hold the step to the next entry of the probe chain, and
            // zero ends the chain without a match.
            const std::uint32_t step = EntryMark[e] & MaxIndexStep;
            if (step == 0) return false;
            e += step;
        }
    }
};

// Squares of the hand-built root's candidates (any interior squares will do).
constexpr std::uint16_t S1 = 40, S2 = 41, S3 = 42, S4 = 43;

TEST_F(KeptGraph, FollowStepTakesOnlyExpandedMovesOfTheSideToMove) {
    const struct {
        std::uint16_t square;
        std::uint8_t code;
        std::uint32_t root;   // RootNode afterwards
        std::uint8_t threat;  // LastMoveThreat[code] afterwards (starts at 7)
    } cases[] = {
        {S1, CellOwn, 1, 1},       // threat move
        {S2, CellOwn, 2, 0},       // beyond ThreatCount
        {S3, CellOwn, NoNode, 7},  // a candidate, not expanded
        {S4, CellOwn, NoNode, 7},  // not a candidate
        {S1, CellOpp, NoNode, 7},  // the other colour
    };
    for (const auto& tc : cases) {
        // Each case rebuilds the graph because FollowMove changes RootNode and LastMoveThreat.
        SetUp();
        // ThreatCount 1 makes S1 the root's one threat move. S1 and S2 get children 1 and 2, and
        // S3 is listed but never linked.
        Node(0, CellOwn, {S1, S2, S3}, 1);
        Node(1, CellOpp, {});
        Node(2, CellOpp, {});
        Link(0, 1);
        Link(0, 2);
        RootNode = 0;
        // 7 is a marker that a case which follows no child leaves untouched.
        LastMoveThreat[1] = LastMoveThreat[2] = 7;
        FollowMove(tc.square, tc.code);
        EXPECT_EQ(RootNode, tc.root);
        EXPECT_EQ(LastMoveThreat[tc.code], tc.threat);
    }
}

TEST_F(KeptGraph, TakeBackResetAndTwoStonesOfOneColourDropTheGraph) {
    auto setUpGraph = [this] {
        SetUp();
        Node(0, CellOwn, {S1}, 1);
        Node(1, CellOpp, {S2}, 1);
        Node(2, CellOwn, {});
        Link(0, 1);
        Link(1, 2);
        RootNode = 0;
    };
    setUpGraph();
    // (5,1) becomes (6,2) inside the border of a 17-wide board: 2*17+6 = 40, so the stone follows
    // the link into node 1.
    test::Put(5, 1, CellOwn);  // square 40 on 15x15: S1
    ASSERT_EQ(RootNode, 1u);
    TakeBackStone();
    EXPECT_EQ(RootNode, NoNode);

    setUpGraph();
    test::Put(5, 1, CellOwn);
    ResetGame();
    EXPECT_EQ(RootNode, NoNode);

    setUpGraph();
    test::Put(5, 1, CellOwn);
    // Node 1 expects CellOpp, so a second CellOwn stone finds no child and the graph is dropped.
    test::Put(6, 1, CellOwn);  // S2, but the opponent is to move at node 1
    EXPECT_EQ(RootNode, NoNode);
}

// r -> a, r -> b, a -> d, b -> d, d -> e; p is an old parent of r.
TEST_F(KeptGraph, MarkingCountsEachNodeOnceAndRebuildsParents) {
    // stray is never linked, so it keeps the old stamp.
    const std::uint32_t p = 20, r = 21, a = 22, b = 23, d = 24, e = 25, stray = 26;
    Node(p, CellOpp, {S1});
    Node(r, CellOwn, {S1, S2});
    Node(a, CellOpp, {S2});
    Node(b, CellOpp, {S1});
    Node(d, CellOwn, {S3});
    Node(e, CellOpp, {});
    Node(stray, CellOwn, {});
    Link(p, r);
    Link(r, a);
    Link(r, b);
    Link(a, d);
    Link(b, d);
    Link(d, e);
    RootNode = r;
    ASSERT_TRUE(Mark());

    // d is reached from both a and b but counted once. The five links are those below r, and none
    // comes from p.
    EXPECT_EQ(NodeCount, 5u);
    EXPECT_EQ(LinksInUse, 5u);
    EXPECT_EQ(ParentLinkCount, 5u);
    for (std::uint32_t n : {r, a, b, d, e}) {
        EXPECT_EQ(NodePool[n].Stamp, 10) << n;
        EXPECT_TRUE(Indexed(n)) << n;
    }
    EXPECT_EQ(NodePool[p].Stamp, 8);
    EXPECT_EQ(NodePool[stray].Stamp, 8);
    EXPECT_EQ(LinkStamp[NodePool[p].FirstChild], 8) << "the link into the root is not kept";
    for (std::uint32_t n : {r, a, b, d})
        for (std::uint32_t l = NodePool[n].FirstChild; l != EndOfList; l = LinkNext[l])
            EXPECT_EQ(LinkStamp[l], 10);

    EXPECT_EQ(NodePool[r].FirstParent, EndOfList);
    EXPECT_EQ(Parents(a), std::vector<std::uint32_t>{r});
    EXPECT_EQ(Parents(b), std::vector<std::uint32_t>{r});
    EXPECT_EQ(Parents(d), (std::vector<std::uint32_t>{a, b})) << "first parent: reached first";
    EXPECT_EQ(Parents(e), std::vector<std::uint32_t>{d});
    // From a cursor at p the next node handed out is stray, so the kept nodes 21 to 25 are passed
    // over.
    NodeCursor = p;
    EXPECT_EQ(AllocateNode(), stray) << "kept nodes are not handed out";
}

// ---------------------------------------------------------------------------
// Real searches, fixed budget.

class Reuse : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsurePatternTables();
        test::NewBoard(15);
        // Two stones of each colour, so ChooseMove runs iterations rather than evaluating only the
        // root.
        test::Put(7, 7, CellOwn);
        test::Put(8, 8, CellOwn);
        test::Put(7, 8, CellOpp);
        test::Put(6, 6, CellOpp);
    }

    static std::uint16_t Engine() {
        std::uint16_t x = 0, y = 0;
        ChooseMove(x, y);
        // Playing the chosen move moves RootNode to its child when that child was expanded.
        PlaceStone(x, y, CellOwn);
        return SquareAt(x, y);
    }

    // Nodes and links reachable from n.
    static void Subgraph(std::uint32_t n, std::set<std::uint32_t>& nodes, std::uint32_t& links) {
        std::vector<std::uint32_t> stack{n};
        nodes.insert(n);
        while (!stack.empty()) {
            const std::uint32_t cur = stack.back();
            stack.pop_back();
            for (std::uint32_t l = NodePool[cur].FirstChild; l != EndOfList; l = LinkNext[l]) {
                ++links;
                // Every link is counted, but only a node seen for the first time is pushed, so
                // shared descendants are walked once.
                if (nodes.insert(LinkNode[l]).second) stack.push_back(LinkNode[l]);
            }
        }
    }
};

TEST_F(Reuse, ExpandedReplyKeepsTheGrandchild) {
    Engine();
    ASSERT_LT(RootNode, NoNode) << "the engine's move was expanded";
    const SearchNode& child = NodePool[RootNode];
    ASSERT_GT(child.ExpandedCount, 0) << "the search looked at a reply";
    const std::uint16_t reply = child.Candidates[0];
    // Candidate 0 and the first child link name the same reply, since children follow candidate
    // order.
    const std::uint32_t grandchild = LinkNode[child.FirstChild];
    std::set<std::uint32_t> nodes;
    std::uint32_t links = 0;
    Subgraph(grandchild, nodes, links);

    PlaceStone(reply % BoardWidth, reply / BoardWidth, CellOpp);
    EXPECT_EQ(RootNode, grandchild);

    // These steps do what a new search does before reusing the graph: take the ply and a new
    // stamp, zero the counters, then mark from RootNode.
    SearchPly = MoveCount;
    BeginSearchStamp();
    NodeCount = 0;
    ParentLinkCount = 0;
    LinksInUse = 0;
    ASSERT_TRUE(MarkKeptGraph());
    EXPECT_EQ(NodeCount, nodes.size());
    EXPECT_EQ(LinksInUse, links);
    for (std::uint32_t n : nodes) EXPECT_EQ(NodePool[n].Stamp, SearchStamp);
}

TEST_F(Reuse, KeptGraphGetsTheWholeFixedBudget) {
    Engine();
    ASSERT_LT(RootNode, NoNode);
    const SearchNode& child = NodePool[RootNode];
    ASSERT_GT(child.ExpandedCount, 0);
    const std::uint16_t reply = child.Candidates[0];
    const std::uint32_t grandchild = LinkNode[child.FirstChild];
    PlaceStone(reply % BoardWidth, reply / BoardWidth, CellOpp);
    std::uint16_t x = 0, y = 0;
    ChooseMove(x, y);
    EXPECT_EQ(RootNode, grandchild) << "no new graph";
    // A kept root spends no iteration on itself, so all 64 go to the search, while a new graph
    // gives one to its root and runs 63.
    EXPECT_EQ(SearchIterations, 64u);
    // The old parent link into the kept root is not rebuilt.
    EXPECT_EQ(NodePool[grandchild].FirstParent, EndOfList);
}

TEST_F(Reuse, UnexpandedReplyStartsANewGraph) {
    Engine();
    ASSERT_LT(RootNode, NoNode);
    const SearchNode& child = NodePool[RootNode];
    // A point no node of the engine's move lists.
    std::uint16_t reply = 0;
    // BoardWidth + 1 is the first square inside the border. The reply is the first empty square
    // that the engine's child does not list.
    for (int s = BoardWidth + 1; s <= LastInteriorSquare && reply == 0; ++s) {
        bool listed = false;
        for (int k = 0; k < child.CandidateCount; ++k) listed |= child.Candidates[k] == s;
        if (Board[s] == CellEmpty && !listed) reply = static_cast<std::uint16_t>(s);
    }
    PlaceStone(reply % BoardWidth, reply / BoardWidth, CellOpp);
    EXPECT_EQ(RootNode, NoNode);
    std::uint16_t x = 0, y = 0;
    ChooseMove(x, y);
    // A new graph puts its root at node 0.
    EXPECT_EQ(RootNode, 0u);
    EXPECT_EQ(SearchIterations, 63u);
}

TEST_F(Reuse, SearchOfTheRootOnlyLeavesNothingToFollow) {
    // On an empty board only the root is evaluated, so the engine's move has no child to follow.
    test::NewBoard(15);
    Engine();
    EXPECT_EQ(RootNode, NoNode);
}

}  // namespace
