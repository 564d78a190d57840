#include "vuzir/nodepool.h"

#include <gtest/gtest.h>

#include <utility>

#include "test_support.h"
#include "vuzir/board.h"
#include "vuzir/hash.h"

using namespace quarn;

namespace {

constexpr std::uint16_t Ply = 10;
constexpr std::uint16_t Mark = Ply * 128;  // 1280

// A cleared graph for a search at ply 10, with node 0 as the root (side 1).
class Pool : public ::testing::Test {
protected:
    void SetUp() override {
        test::NewBoard(15);
        ClearGraph();
        SearchPly = Ply;
        SearchStamp = Ply;
        SearchMark = Mark;
        ParentLinkCount = 0;
        LinksInUse = 0;
        SearchNode& root = NodePool[0];
        root.Side = CellOwn;
        root.FirstParent = EndOfList;
        root.FirstChild = EndOfList;
        root.ExpandedCount = 0;
    }

    // Looks up a position with the given hash parts, as if reached from parent.
    static bool Lookup(std::uint32_t h, std::uint64_t c, std::uint32_t parent,
                       std::uint32_t& node) {
        IndexHash = h;
        CheckHash = c;
        const std::uint32_t link = AddChildLink(parent);
        const bool isNew = FindOrAddPosition(parent, link);
        node = LinkNode[link];
        return isNew;
    }

    static std::uint32_t ParentCount(std::uint32_t node) {
        std::uint32_t count = 0;
        for (std::uint32_t p = NodePool[node].FirstParent; p != EndOfList; p = ParentNext[p])
            ++count;
        return count;
    }
};

TEST_F(Pool, FirstNodeIsOneAndFirstLinkIsZeroAfterClearing) {
    EXPECT_EQ(AllocateNode(), 1u);
    EXPECT_EQ(AddChildLink(0), 0u);
    EXPECT_EQ(AddChildLink(0), 1u);
    EXPECT_EQ(NodePool[0].FirstChild, 0u);
    EXPECT_EQ(NodePool[0].LastChild, 1u);
    EXPECT_EQ(LinkNext[0], 1u);
    EXPECT_EQ(LinkNext[1], EndOfList);
}

TEST_F(Pool, CursorsStepOverWhatThisSearchKeeps) {
    NodePool[1].Stamp = Ply;
    NodePool[2].Stamp = Ply;
    NodePool[3].Stamp = Ply - 2;  // an older search: free
    EXPECT_EQ(AllocateNode(), 3u);
    EXPECT_EQ(NodePool[3].Stamp, Ply - 2) << "handing out does not stamp";

    LinkStamp[0] = Ply;
    LinkStamp[1] = Ply - 2;
    EXPECT_EQ(AddChildLink(0), 1u);
    EXPECT_EQ(LinkStamp[1], Ply - 2);
}

TEST_F(Pool, ThreePositionsOfOneIndexHashFormOneChain) {
    const std::uint32_t h = 5000;
    std::uint32_t a = 0, b = 0, c = 0;
    ASSERT_TRUE(Lookup(h, 0x10, 0, a));
    EXPECT_EQ(EntryMark[h], Mark);
    EXPECT_EQ(EntryNode[h], a);

    ASSERT_TRUE(Lookup(h, 0x20, 0, b));
    EXPECT_EQ(EntryMark[h], Mark + 1);
    EXPECT_EQ(EntryMark[h + 1], Mark);
    EXPECT_EQ(EntryNode[h + 1], b);

    ASSERT_TRUE(Lookup(h, 0x30, 0, c));
    EXPECT_EQ(EntryMark[h], Mark + 1);
    EXPECT_EQ(EntryMark[h + 1], Mark + 1);
    EXPECT_EQ(EntryMark[h + 2], Mark);
    EXPECT_EQ(EntryNode[h + 2], c);

    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(c, 3u);
    for (std::uint32_t n : {a, b, c}) {
        EXPECT_EQ(NodePool[n].Side, CellOpp);
        EXPECT_EQ(NodePool[n].HashIndex, h);
        EXPECT_EQ(NodePool[n].FirstChild, EndOfList);
        EXPECT_EQ(NodePool[n].ExpandedCount, 0);
        EXPECT_EQ(ParentCount(n), 1u);
        EXPECT_EQ(ParentNode[NodePool[n].FirstParent], 0u);
    }
}

TEST_F(Pool, OlderMarksAreFreeAndLiveOnesAreSkipped) {
    const std::uint32_t h = 7000;
    EntryMark[h] = (Ply - 2) * 128 + 3;  // an older search's chain: free
    EntryMark[h + 2] = Mark;             // another chain's live entry
    std::uint32_t a = 0, b = 0;
    ASSERT_TRUE(Lookup(h, 0x10, 0, a));
    EXPECT_EQ(EntryMark[h], Mark) << "the home entry is claimed with step 0";
    EntryMark[h + 1] = Mark;  // live, but not of this chain
    ASSERT_TRUE(Lookup(h, 0x20, 0, b));
    EXPECT_EQ(EntryMark[h], Mark + 3) << "first free entry after the end";
    EXPECT_EQ(EntryNode[h + 3], b);
}

TEST_F(Pool, HomeEntryTakenByAnotherChainIsFollowedToItsEnd) {
    const std::uint32_t h = 9000;
    std::uint32_t a = 0, b = 0, other = 0;
    ASSERT_TRUE(Lookup(h, 0x10, 0, a));
    ASSERT_TRUE(Lookup(h, 0x20, 0, b));  // takes h + 1, the home of h + 1
    ASSERT_TRUE(Lookup(h + 1, 0x40, 0, other));
    EXPECT_EQ(EntryMark[h + 1], Mark + 1);
    EXPECT_EQ(EntryNode[h + 2], other);
    EXPECT_EQ(NodePool[other].HashIndex, h + 1);

    // Every lookup of either value walks the same merged chain.
    std::uint32_t again = 0;
    EXPECT_FALSE(Lookup(h + 1, 0x40, 0, again));
    EXPECT_EQ(again, other);
    EXPECT_FALSE(Lookup(h, 0x20, 0, again));
    EXPECT_EQ(again, b);
}

TEST_F(Pool, TranspositionGainsAParentAtTheEndAndKeepsItsNumbers) {
    std::uint32_t a = 0, b = 0, t = 0;
    ASSERT_TRUE(Lookup(100, 0x10, 0, a));
    ASSERT_TRUE(Lookup(200, 0x20, 0, b));
    NodePool[a].Side = CellOpp;
    NodePool[b].Side = CellOpp;
    ASSERT_TRUE(Lookup(300, 0x30, a, t));
    NodePool[t].ProofNumber = 7;
    NodePool[t].DisproofNumber = PnQuiet | 9;
    NodePool[t].CandidateCount = 4;

    const std::uint32_t nodesBefore = NodeCursor;
    std::uint32_t found = 0;
    EXPECT_FALSE(Lookup(300, 0x30, b, found));
    EXPECT_EQ(found, t);
    EXPECT_EQ(NodeCursor, nodesBefore) << "no node handed out";
    ASSERT_EQ(ParentCount(t), 2u);
    EXPECT_EQ(ParentNode[NodePool[t].FirstParent], a);
    EXPECT_EQ(ParentNode[ParentNext[NodePool[t].FirstParent]], b);
    EXPECT_EQ(NodePool[t].ProofNumber, 7u);
    EXPECT_EQ(NodePool[t].DisproofNumber, PnQuiet | 9);
    EXPECT_EQ(NodePool[t].CandidateCount, 4);
    EXPECT_EQ(NodePool[b].LastChild, NodePool[b].FirstChild);
    EXPECT_EQ(LinkNode[NodePool[b].FirstChild], t);
}

TEST_F(Pool, SameIndexHashDifferentCheckIsANewPosition) {
    std::uint32_t a = 0, b = 0;
    ASSERT_TRUE(Lookup(400, 0x10, 0, a));
    EXPECT_TRUE(Lookup(400, 0x10 | (1ull << 40), 0, b));
    EXPECT_NE(a, b);
}

// A chain end with no free entry within a step's reach, or too near the end
// of the table: the position gets a node but no entry, and no live entry is
// overwritten.
TEST_F(Pool, NoEntryBeyondAStepOrTheTableEnd) {
    const struct {
        std::uint32_t home;
        std::uint32_t liveAfter;  // live entries after the home entry
    } cases[] = {
        {20000, MaxIndexStep},
        {IndexSize - 4, 3},
    };
    for (const auto& tc : cases) {
        std::uint32_t first = 0;
        ASSERT_TRUE(Lookup(tc.home, 0x10, 0, first));
        for (std::uint32_t s = 1; s <= tc.liveAfter; ++s) {
            EntryMark[tc.home + s] = Mark;
            EntryNode[tc.home + s] = 0;
        }
        std::uint32_t second = 0;
        EXPECT_TRUE(Lookup(tc.home, 0x20, 0, second));
        EXPECT_EQ(EntryMark[tc.home], Mark) << "chain end unchanged";
        EXPECT_EQ(EntryNode[tc.home], first);
        for (std::uint32_t s = 1; s <= tc.liveAfter; ++s) EXPECT_EQ(EntryNode[tc.home + s], 0u);
        std::uint32_t again = 0;
        EXPECT_TRUE(Lookup(tc.home, 0x20, 0, again)) << "not findable";
    }
}

TEST_F(Pool, KeptNodesEnterAfterTheRebuiltPartOfTheirChain) {
    const std::uint32_t h = 30000;
    std::uint32_t a = 0;
    ASSERT_TRUE(Lookup(h, 0x10, 0, a));
    EntryMark[h + 1] = (Ply - 2) * 128 + 5;  // stale
    NodePool[50].HashIndex = h;
    EnterKeptNode(50);
    EXPECT_EQ(EntryMark[h], Mark + 1);
    EXPECT_EQ(EntryMark[h + 1], Mark);
    EXPECT_EQ(EntryNode[h + 1], 50u);

    NodePool[51].HashIndex = h + 100;
    EnterKeptNode(51);
    EXPECT_EQ(EntryMark[h + 100], Mark);
    EXPECT_EQ(EntryNode[h + 100], 51u);
}

TEST_F(Pool, ParentLinksAppendInOrder) {
    StartParentList(5, 1);
    AddParentLink(5, 2);
    AddParentLink(5, 3);
    std::uint32_t seen[3] = {};
    std::uint32_t k = 0;
    for (std::uint32_t p = NodePool[5].FirstParent; p != EndOfList; p = ParentNext[p])
        seen[k++] = ParentNode[p];
    EXPECT_EQ(k, 3u);
    EXPECT_EQ(seen[0], 1u);
    EXPECT_EQ(seen[1], 2u);
    EXPECT_EQ(seen[2], 3u);
    EXPECT_EQ(ParentLinkCount, 3u);
}

TEST(ProofNumberSum, MagnitudesSaturateAndMarksAccumulate) {
    const struct {
        std::uint32_t total, value, sum;
    } cases[] = {
        {3, 4, 7},
        {3, PnQuiet | 4, PnQuiet | 7},
        {PnQuiet | 1, PnInfinite, PnMarks | 2},
        {PnMagnitude - 1, 5, PnMagnitude},
        {PnQuiet | PnMagnitude, PnQuiet | PnMagnitude, PnQuiet | PnMagnitude},
    };
    for (const auto& tc : cases) EXPECT_EQ(AddProofNumbers(tc.total, tc.value), tc.sum);
}

}  // namespace

// Every search takes a new stamp, so a new graph finds the records of every
// earlier search free without a wipe: at a later ply, after a take-back (an
// earlier ply) and in a new game alike. Only when the stamps run out are the
// pools wiped, and the count starts again.
TEST(SearchStamps, OldRecordsAreFreeWithoutAWipeUntilTheStampsRunOut) {
    test::NewBoard(15);
    ClearGraph();
    SearchStamp = 0;
    auto searchAt = [](std::uint16_t ply) {
        SearchPly = ply;
        BeginSearchStamp();
        ParentLinkCount = 0;
        LinksInUse = 0;
        StartGraph();
        SearchNode& root = NodePool[0];
        root.Side = CellOwn;
        root.FirstParent = EndOfList;
        root.FirstChild = EndOfList;
        root.ExpandedCount = 0;
    };
    auto lookup = [](std::uint32_t h, std::uint64_t c) {
        IndexHash = h;
        CheckHash = c;
        const std::uint32_t link = AddChildLink(0);
        const bool isNew = FindOrAddPosition(0, link);
        return std::make_pair(isNew, LinkNode[link]);
    };

    // Searches at plies 6, 8, 7 (a take-back), then 2 in a new game: each
    // finds the position it entered before as new, in the same node, the
    // old records left in place.
    std::uint32_t stamp = 0;
    for (std::uint16_t ply : {6, 8, 7, 2}) {
        if (ply == 2) test::NewBoard(15);
        searchAt(ply);
        EXPECT_EQ(SearchStamp, ++stamp);
        EXPECT_EQ(AllocateNode(), 1u) << "same allocation order as a wiped pool";
        EXPECT_EQ(AddChildLink(0), 0u);
        const auto [isNew, node] = lookup(500, 2);
        EXPECT_TRUE(isNew) << "ply " << ply;
        EXPECT_EQ(node, 2u);
        EXPECT_EQ(EntryMark[500], SearchMark);
        NodePool[node].Stamp = static_cast<std::uint16_t>(SearchStamp);  // as if kept
        LinkStamp[0] = static_cast<std::uint16_t>(SearchStamp);
    }
    EXPECT_EQ(NodePool[2].Stamp, stamp) << "no wipe so far";

    // The last stamp: its records look live to nothing but itself, and the
    // next search wipes and counts from 1.
    SearchStamp = MaxSearchStamp - 1;
    searchAt(9);
    EXPECT_EQ(SearchStamp, MaxSearchStamp);
    lookup(700, 4);
    NodePool[1].Stamp = static_cast<std::uint16_t>(SearchStamp);
    LinkStamp[0] = static_cast<std::uint16_t>(SearchStamp);
    searchAt(10);
    EXPECT_EQ(SearchStamp, 1u);
    EXPECT_EQ(NodePool[1].Stamp, 0);
    EXPECT_EQ(LinkStamp[0], 0);
    EXPECT_EQ(EntryMark[700], 0u);
    EXPECT_EQ(AllocateNode(), 1u);
}
