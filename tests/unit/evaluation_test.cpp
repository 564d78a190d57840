/*
 * Checks that the incrementally kept OwnScore and OppScore match DirectLineScore after puts,
 * take-backs and refreshes. Each interior square must match, border squares must score 0, and
 * ScoreSum must hold the 16-bit sum over the scanned range. Other tests pin the score a lone stone
 * gives and use RescoredLineCount to count how many lines a refresh re-scores. The last test uses
 * PatternTablesPending to show the pattern tables are not rebuilt. The suite builds the pattern
 * tables once, before its first test, because every refresh reads them.
 */
#include "vuzir/evaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "test_support.h"
#include "vuzir/board.h"
#include "vuzir/patterns.h"

using namespace quarn;

namespace {

class Evaluation : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsurePatternTables(); }
};

// The board is stored with a one-square border ring, so BoardWidth is the board size plus 2; only
// rows and columns 1 to w-2 hold playable squares.
bool Interior(int s) {
    const int w = BoardWidth, row = s / w, column = s % w;
    return row >= 1 && row <= w - 2 && column >= 1 && column <= w - 2;
}

::testing::AssertionResult ScoresMatchBoard() {
    const int w = BoardWidth;
    for (int s = 0; s < w * w; ++s) {
        // Border squares have no lines to score, so both arrays must hold 0 there.
        const std::uint16_t own =
            Interior(s) ? DirectLineScore(static_cast<std::uint16_t>(s), CellOwn) : 0;
        const std::uint16_t opp =
            Interior(s) ? DirectLineScore(static_cast<std::uint16_t>(s), CellOpp) : 0;
        if (OwnScore[s] != own || OppScore[s] != opp)
            return ::testing::AssertionFailure()
                   << "w " << w << " square " << s << ": own " << OwnScore[s] << " expected " << own
                   << ", opp " << OppScore[s] << " expected " << opp;
        // ScoreSum is only checked from w+1 to LastInteriorSquare, the range the candidate ranking
        // reads. The expected sum is cast to 16 bits, so an own plus opp total above 65535 is
        // compared after wrapping.
        if (s > w && s <= LastInteriorSquare &&
            ScoreSum[s] != static_cast<std::uint16_t>(own + opp))
            return ::testing::AssertionFailure()
                   << "w " << w << " square " << s << ": sum " << ScoreSum[s];
    }
    return ::testing::AssertionSuccess();
}

// Random games with take-backs on every board size; refreshes come after a
// random number of changes, so some see one square changed and some many.
TEST_F(Evaluation, IncrementalScoresEqualDirectScores) {
    for (int n = MaxBoardSize; n >= MinBoardSize; --n) {
        test::NewBoard(n);
        // Each size has its own fixed seed, so a failing size replays the same game.
        std::mt19937 random(static_cast<std::uint32_t>(7919 * n));
        for (int step = 0; step < 240; ++step) {
            // A full board (MoveCount == n*n) forces a take-back, because no empty square is left
            // to pick. Otherwise about one step in four takes back, once any stone is down.
            const bool takeBack = MoveCount == n * n || (MoveCount > 0 && random() % 4 == 0);
            if (takeBack) {
                TakeBackStone();
            } else {
                int x, y;
                // Retries until it finds an empty square; this ends because a full board never
                // reaches here.
                do {
                    x = static_cast<int>(random() % n);
                    y = static_cast<int>(random() % n);
                } while (Board[test::SquareOf(x, y)] != CellEmpty);
                test::Put(x, y, static_cast<std::uint8_t>(1 + random() % 2));
            }
            // Refreshing on about a third of the steps lets several puts and take-backs pile up
            // between refreshes.
            if (random() % 3 == 0) {
                RefreshEvaluation();
                ASSERT_TRUE(ScoresMatchBoard()) << "size " << n << " step " << step;
            }
        }
        // The last steps may not have been refreshed; this final check covers them.
        RefreshEvaluation();
        ASSERT_TRUE(ScoresMatchBoard()) << "size " << n;
    }
}

TEST_F(Evaluation, StonesInEveryCornerAndEdge) {
    for (int n : {5, 6, 15, 20}) {
        test::NewBoard(n);
        const int e = n - 1;
        const int points[][3] = {{0, 0, 1}, {e, 0, 2}, {0, e, 2}, {e, e, 1},        {1, 0, 1},
                                 {0, 2, 1}, {e, 3, 2}, {2, e, 1}, {e - 1, e - 1, 2}};
        for (const auto& point : points) {
            test::Put(point[0], point[1], static_cast<std::uint8_t>(point[2]));
            // Refreshing after each stone checks each corner or edge stone's effect on its own.
            RefreshEvaluation();
            ASSERT_TRUE(ScoresMatchBoard()) << "size " << n;
        }
    }
}

// A lone stone makes open twos: 16 plus 1 next to it, up to three cells away
// along each line, and nothing for the other colour.
TEST_F(Evaluation, LoneStoneInTheMiddle) {
    test::NewBoard(15);
    // Refreshing the empty board first means the next refresh sees exactly one changed square.
    RefreshEvaluation();
    test::Put(7, 7, CellOwn);
    RefreshEvaluation();
    const int w = BoardWidth;
    for (int s = 0; s < w * w; ++s) {
        // The stone at (7,7) is stored at column and row 8 because of the border, so dx and dy are
        // measured from 8.
        const int dx = s % w - 8, dy = s / w - 8;
        const int distance = std::max(std::abs(dx), std::abs(dy));
        const bool onLine = dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy);
        // For example, dx 1 and dy 1 is a diagonal at distance 1 and expects 17. dx 3 and dy 0
        // expects 16, while dx 2 and dy 1 is off every line and expects 0.
        const int expected = !onLine || distance == 0 || distance > 3 ? 0 : distance == 1 ? 17 : 16;
        EXPECT_EQ(OwnScore[s], expected) << "dx " << dx << " dy " << dy;
        EXPECT_EQ(OppScore[s], 0) << "dx " << dx << " dy " << dy;
    }
}

// Only lines of five or more squares through a changed square are re-scored,
// and only the net change since the last refresh counts.
TEST_F(Evaluation, RefreshTouchesOnlyChangedLines) {
    struct Case {
        // lines counts the lines of five or more squares through (x,y). On 15x15, (0,3) has a
        // 4-square anti-diagonal, so it gets 3 lines; (0,4)'s anti-diagonal has 5 squares, so it
        // gets 4. On 5x5, (0,1)'s diagonals have 4 and 2 squares, leaving 2 lines.
        int n, x, y, lines;
    };
    const Case cases[] = {
        {15, 7, 7, 4},   {15, 0, 0, 3},  {15, 14, 0, 3}, {15, 0, 3, 3}, {15, 0, 4, 4},
        {20, 19, 19, 3}, {20, 10, 3, 4}, {5, 2, 2, 4},   {5, 0, 0, 3},  {5, 0, 1, 2},
    };
    for (const Case& c : cases) {
        test::NewBoard(c.n);
        // RescoredLineCount only grows, so each expectation is a difference from a saved start.
        const std::uint32_t start = RescoredLineCount;
        RefreshEvaluation();
        EXPECT_EQ(RescoredLineCount - start, 0u) << "empty board";
        for (int s = BoardWidth + 1; s <= LastInteriorSquare; ++s) ASSERT_EQ(ScoreSum[s], 0);

        test::Put(c.x, c.y, CellOpp);
        RefreshEvaluation();
        EXPECT_EQ(RescoredLineCount - start, static_cast<std::uint32_t>(c.lines))
            << c.n << "x" << c.n << " at " << c.x << "," << c.y;

        const std::uint32_t afterStone = RescoredLineCount;
        RefreshEvaluation();
        // A stone put and taken back between two refreshes is no net change, so the refresh at 467
        // must re-score no line.
        test::Put((c.x + 2) % c.n, (c.y + 1) % c.n, CellOwn);
        TakeBackStone();
        RefreshEvaluation();
        EXPECT_EQ(RescoredLineCount, afterStone) << c.n << "x" << c.n;
    }
}

TEST_F(Evaluation, TablesAreBuiltOnlyOnce) {
    // Occupied centre: 0 in a built table, so a rebuild would restore it.
    constexpr std::uint32_t Probe = 1u << 10;
    test::NewBoard(7);
    // The poked value survives only if the refresh does not rebuild the tables.
    PatternPairs[Probe] = 1;
    RefreshEvaluation();
    EXPECT_EQ(PatternTablesPending, 0);
    EXPECT_EQ(PatternPairs[Probe], 1u);
    // Puts the built value back so later tests see an untouched table.
    PatternPairs[Probe] = 0;
}

}  // namespace
