#include "vuzir/pruning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "test_support.h"
#include "vuzir/board.h"
#include "vuzir/candidates.h"
#include "vuzir/evaluation.h"

using namespace quarn;
using namespace quarn::test;

namespace {

using Point = std::pair<int, int>;  // manager's (x, y)

// A position drawn from the top-left corner: 'x' the side to move, 'o' the
// other side, anything else empty.
struct Drawing {
    int size;
    std::vector<std::string> rows;
};

struct Pruned {
    std::vector<Point> ranked;  // the list as RankCandidates left it
    std::vector<Point> list;    // entries 1..length after pruning
    Point entry1;               // meaningful even when length is 0
    std::int16_t result;
    std::uint16_t threats;
};

Point PointOf(std::uint16_t s) { return {s % BoardWidth - 1, s / BoardWidth - 1}; }

// Places the other side's stones last (so the MoveStack top is the other
// side, as in the search) unless moverLast, refreshes, ranks and prunes with
// the side to move being CellCode mover.
Pruned Prune(const Drawing& d, std::uint8_t mover, bool moverLast, std::uint8_t lastMoveThreat) {
    EnsurePatternTables();
    NewBoard(d.size);
    const std::uint8_t other = static_cast<std::uint8_t>(CellOwn + CellOpp - mover);
    auto place = [&](char mark, std::uint8_t code) {
        for (int y = 0; y < static_cast<int>(d.rows.size()); ++y)
            for (int x = 0; x < static_cast<int>(d.rows[y].size()); ++x)
                if (d.rows[y][x] == mark) Put(x, y, code);
    };
    place(moverLast ? 'o' : 'x', moverLast ? other : mover);
    place(moverLast ? 'x' : 'o', moverLast ? mover : other);
    RefreshEvaluation();

    std::uint16_t list[CandidateRoom];
    std::uint16_t count = RankCandidates(list, ScoreSum);
    Pruned out{};
    for (std::uint16_t i = 0; i < count; ++i) out.ranked.push_back(PointOf(list[i]));
    const std::uint16_t* M = mover == CellOwn ? OwnScore : OppScore;
    const std::uint16_t* O = mover == CellOwn ? OppScore : OwnScore;
    const std::uint16_t length = PruneCandidates(count, list, M, O, out.result, lastMoveThreat);
    for (std::uint16_t i = 0; i < length; ++i) out.list.push_back(PointOf(list[i]));
    out.entry1 = PointOf(list[0]);
    out.threats = count;
    return out;
}

struct PruneCase {
    const char* name;
    Drawing drawing;
    bool moverLast;
    std::uint8_t lastMoveThreat;
    std::int16_t result;
    std::uint16_t threats;
    // The whole list after pruning, or with restAsRanked only its marked
    // front: the other entries then keep their ranked order behind it.
    std::vector<Point> list;
    bool restAsRanked;
    std::optional<Point> lossEntry;  // entry 1 on a loss (length 0)
};

// Rows are at most 15 wide; unlisted rows are empty.
const PruneCase Cases[] = {
    // The first classification rule: x o x x x x . completes five at (7,4).
    {"MoverCompletesFive",
     {15, {"", "", "", ".......o", "..oxxxx"}},
     false,
     0,
     PruneWinFive,
     1,
     {{7, 4}},
     false,
     {}},
    // Rule 2.1: an open four of the other side, two fives; equal values go
    // to the earlier entry.
    {"TwoFivesEqualGoToTheEarlierEntry",
     {15, {"", "..x", "", "", "", "", "", "....oooo"}},
     false,
     0,
     PruneLossTwoFives,
     0,
     {},
     false,
     Point{3, 7}},
    // (3,7) ranks first through x's stones, (8,7) holds the larger O.
    {"TwoFivesTheLargerOWins",
     {15, {"", "..x", "", "", "", ".x", "..x......o", "....oooo"}},
     false,
     0,
     PruneLossTwoFives,
     0,
     {},
     false,
     Point{8, 7}},
    // Rule 2.2: one five (8,7) and the open-four points (4,4), (4,8); the
    // block gives x nothing.
    {"FiveAndOpenFoursWhenTheBlockMakesNoFour",
     {15, {"", "..x", "", "", "", "....o", "....o", "...xoooo"}},
     false,
     0,
     PruneLossOpenFour,
     0,
     {},
     false,
     Point{8, 7}},
    // Rule 2.3: the same, but the block completes x's closed four in column 8.
    {"FiveBlockThatMakesAFourIsForced",
     {15, {"", "..x", "", "........o", "........x", "....o...x", "....o...x", "...xoooo"}},
     false,
     0,
     PruneOpen,
     0,
     {{8, 7}},
     false,
     {}},
    // While attacking, a forced block that builds at least an open three is
    // still a threat move.
    {"FiveBlockBuildingAThreeStaysAThreatWhileAttacking",
     {15, {"", "..x", "", "........o", "........x", "....o...x", "....o...x", "...xoooo"}},
     false,
     1,
     PruneOpen,
     1,
     {{8, 7}},
     false,
     {}},
    // ...and so is any forced block when x has a listed square worth 0x520
    // (here an open four point of x's open three in column 10).
    {"FiveBlockStaysAThreatWhenTheMoverHasFourAndThree",
     {15, {"", "..........x", "..........x", "..........x", "", "", "", "...xoooo"}},
     false,
     1,
     PruneOpen,
     1,
     {{8, 7}},
     false,
     {}},
    {"FiveBlockIsQuietWhenNotAttacking",
     {15, {"", "..........x", "..........x", "..........x", "", "", "", "...xoooo"}},
     false,
     0,
     PruneOpen,
     0,
     {{8, 7}},
     false,
     {}},
    // Rule 3: x's open three; (10,4) makes an open four (0x1491 >= 0x920).
    {"MoverOpenFourPointWins",
     {15, {"", "..........x", "..........x", "..........x", "", "", "", "...xooo"}},
     false,
     0,
     PruneWinThreat,
     1,
     {{10, 4}},
     false,
     {}},
    // Rule 4: two open threes of o, four open-four points, no four for x.
    {"ManyOpenFourPointsAndNoOwnFourLose",
     {15, {"", ".x", "", "", ".....ooo", "", "", "", "", "....ooo"}},
     false,
     0,
     PruneLossOpenFour,
     0,
     {},
     false,
     Point{4, 4}},
    // Rule 4, second form: two threes each capped at one end give two
    // open-four points and two higher-four points.
    {"TwoOpenAndTwoHigherFourPointsLose",
     {15, {"", ".x", "", "", ".....ooo.x", "", "", "", "", "..x.ooo"}},
     false,
     0,
     PruneLossOpenFour,
     0,
     {},
     false,
     Point{4, 4}},
    // Rule 4 with x's closed three in row 12: only x's fours remain.
    {"ManyOpenFourPointsKeepOnlyOwnFours",
     {15, {"", ".x", "", "", ".....ooo", "", "", "", "", "....ooo", "", "", "oxxx"}},
     false,
     0,
     PruneOpen,
     0,
     {{4, 12}, {5, 12}},
     false,
     {}},
    // Rule 4 with bit 3 of maxO set by the split open four o . o o . o: the
    // open-four points stay.
    {"SplitOpenFourKeepsTheOpenFourPoints",
     {15, {"", ".x", "", "", "....o.oo.o", "", "", "", "", "....ooo"}},
     false,
     0,
     PruneOpen,
     0,
     {{5, 4}, {8, 4}, {3, 9}, {7, 9}},
     false,
     {}},
    // (7,4) is an open four and a higher four at once (0x2122): not rule 4
    // but rule 5, which keeps o's higher fours and better.
    {"OpenFourPlusHigherFourFallsToRuleFive",
     {15, {"", ".x", "", "", "....ooo", ".......o", "", ".......o", ".......o"}},
     false,
     0,
     PruneOpen,
     0,
     {{7, 4}, {7, 6}, {3, 4}, {7, 9}},
     false,
     {}},
    // Rule 5 defence point: . . o o o . x; (3,7) behind the open-four point
    // scores only a four for o and is appended.
    {"DefencePointForward",
     {15, {"", ".x", "", "", "", "", "", ".....ooo.x"}},
     false,
     0,
     PruneOpen,
     0,
     {{4, 7}, {8, 7}, {3, 7}},
     false,
     {}},
    {"DefencePointBackward",
     {15, {"", ".x", "", "", "", "", "", "...x.ooo"}},
     false,
     0,
     PruneOpen,
     0,
     {{8, 7}, {4, 7}, {9, 7}},
     false,
     {}},
    {"DefencePointOnTheAntiDiagonal",
     {15, {"", "", "", "", "........o", ".......o", "......o", "", "....x"}},
     false,
     0,
     PruneOpen,
     0,
     {{9, 3}, {5, 7}, {10, 2}},
     false,
     {}},
    // (3,3) is listed already as x's four against the top edge; it is
    // appended a second time.
    {"DefencePointAppendedEvenWhenListed",
     {15, {"...x", "...x", "...x", ".....ooo.x"}},
     false,
     0,
     PruneOpen,
     0,
     {{4, 3}, {8, 3}, {3, 3}, {3, 4}, {3, 3}},
     false,
     {}},
    // The shape is there, but column 4 adds a second higher four (4,3) that
    // shares the open-four point: no defence point then.
    {"DefencePointOnlyWithExactlyOneHigherFour",
     {15, {"", ".x", "....x", "", "....o", "....o", "....o", ".....ooo.x"}},
     false,
     0,
     PruneOpen,
     0,
     {{4, 7}, {4, 3}, {8, 7}},
     false,
     {}},
    // The three's colour comes from the last stone on the MoveStack: with x
    // last, the test looks for x x x and finds nothing.
    {"DefencePointColourFollowsTheLastStone",
     {15, {"", ".x", "", "", "", "", "", ".....ooo.x"}},
     true,
     0,
     PruneOpen,
     0,
     {{4, 7}, {8, 7}},
     false,
     {}},
    // Rule 6: (6,5) makes two fours for o; only fours of either side remain.
    {"DoubleFourPointKeepsFours",
     {15, {"", "......x", "......o", "......o", "......o", "..xooo", "", "", "...........x"}},
     false,
     0,
     PruneOpen,
     0,
     {{6, 5}, {7, 5}, {6, 6}},
     false,
     {}},
    // (8,7) is o's higher four and x's split three (x at (8,8), (8,10)):
    // a threat move only while attacking, then moved to the front.
    {"HigherFourBlockBuildingAThreeWhileAttacking",
     {15, {"", ".x", "", "", "", "", "", ".....ooo.x", "........x", "", "........x"}},
     false,
     1,
     PruneOpen,
     1,
     {{8, 7}, {4, 7}, {3, 7}},
     false,
     {}},
    {"HigherFourBlockBuildingAThreeNotAttacking",
     {15, {"", ".x", "", "", "", "", "", ".....ooo.x", "........x", "", "........x"}},
     false,
     0,
     PruneOpen,
     0,
     {{4, 7}, {8, 7}, {3, 7}},
     false,
     {}},
    // Quiet: x x . . gives (6,5) a solid three; (4,5) a split three plus a
    // two in column 4 (0xA1) passes; (8,5), the split three alone (0x91),
    // does not.
    {"QuietMarksByMask",
     {15, {"", ".............o", "", "", "", ".....x.x", "", "....x"}},
     false,
     0,
     PruneOpen,
     2,
     {{6, 5}, {4, 5}},
     true,
     {}},
    // Preparation: (6,5) is a closed four plus a two in column 6 (0x4A1);
    // with x at +2 in that column the squares at -1, +1, +3 are marked.
    // (3,4) and (5,6) pass the mask on their own.
    {"PreparationMarksQuietSquares",
     {15, {"", "", "", "", "", "..oxxx", "", "......x"}},
     false,
     0,
     PruneOpen,
     6,
     {{6, 5}, {3, 4}, {5, 6}, {6, 6}, {6, 4}, {6, 8}},
     true,
     {}},
    // With x last the preparation reads o's table: no targets.
    {"PreparationColourFollowsTheLastStone",
     {15, {"", "", "", "", "", "..oxxx", "", "......x"}},
     true,
     0,
     PruneOpen,
     3,
     {{6, 5}, {3, 4}, {5, 6}},
     true,
     {}},
};

class PruneTable : public ::testing::TestWithParam<std::tuple<PruneCase, int>> {};

}  // namespace

// Every case runs with the side to move as CellCode 1 and as CellCode 2.
TEST_P(PruneTable, ResultListAndThreats) {
    const auto& [c, mover] = GetParam();
    const Pruned p =
        Prune(c.drawing, static_cast<std::uint8_t>(mover), c.moverLast, c.lastMoveThreat);
    EXPECT_EQ(p.result, c.result);
    EXPECT_EQ(p.threats, c.threats);
    if (c.lossEntry) {
        EXPECT_TRUE(p.list.empty());
        EXPECT_EQ(p.entry1, *c.lossEntry);
        return;
    }
    std::vector<Point> expected = c.list;
    if (c.restAsRanked)
        for (const Point& q : p.ranked)
            if (std::find(c.list.begin(), c.list.end(), q) == c.list.end()) expected.push_back(q);
    EXPECT_EQ(p.list, expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, PruneTable,
                         ::testing::Combine(::testing::ValuesIn(Cases), ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_Mover" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Fourteen closed threes of x against the side edges give 28 four points
// that fill the list; the defence point of o's . . o o o . x is the 29th.
TEST(Prune, DefencePointMakesTheFullListTwentyNine) {
    Drawing d{20, std::vector<std::string>(20, std::string(20, '.'))};
    for (int y = 0; y < 20; y += 3) d.rows[y] = "xxx..............xxx";
    d.rows[7] = "........ooo.x.......";
    const Pruned p = Prune(d, CellOwn, false, 0);
    ASSERT_EQ(p.ranked.size(), CandidateLimit);
    EXPECT_EQ(p.result, PruneOpen);
    ASSERT_EQ(p.list.size(), CandidateLimit + 1u);
    EXPECT_EQ(p.list.back(), (Point{6, 7}));
    std::vector<Point> listed(p.list.begin(), p.list.end() - 1), ranked = p.ranked;
    std::sort(listed.begin(), listed.end());
    std::sort(ranked.begin(), ranked.end());
    EXPECT_EQ(listed, ranked);
}
