#include "vuzir/candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "test_support.h"
#include "vuzir/board.h"
#include "vuzir/evaluation.h"

using namespace quarn;
using namespace quarn::test;

namespace {

// Hand-made score arrays on an empty 15x15 board.
class RankScores : public ::testing::Test {
protected:
    void SetUp() override {
        NewBoard(15);
        std::fill(std::begin(scores), std::end(scores), std::uint16_t{0});
        std::fill(std::begin(list), std::end(list), std::uint16_t{0xBEEF});
    }
    std::vector<std::uint16_t> Rank() {
        const std::uint16_t n = RankCandidates(list, scores);
        return {list, list + n};
    }
    std::uint16_t scores[MaxSquares];
    std::uint16_t list[CandidateRoom];
};

}  // namespace

TEST_F(RankScores, NothingScoresGivesEmptyListUntouched) {
    EXPECT_TRUE(Rank().empty());
    EXPECT_EQ(list[0], 0xBEEF);
}

TEST_F(RankScores, DescendingWithTiesInSquareOrder) {
    const std::uint16_t a = SquareOf(3, 3), b = SquareOf(9, 2), c = SquareOf(0, 7),
                        d = SquareOf(14, 14), e = SquareOf(5, 5);
    scores[d] = 40;
    scores[a] = 17;
    scores[b] = 40;
    scores[c] = 17;
    scores[e] = 99;
    EXPECT_EQ(Rank(), (std::vector<std::uint16_t>{e, b, d, a, c}));
}

TEST_F(RankScores, ScoresCompareUnsigned) {
    const std::uint16_t low = SquareOf(1, 1), mid = SquareOf(2, 1), high = SquareOf(3, 1),
                        top = SquareOf(4, 1);
    scores[low] = 0x7FFF;
    scores[mid] = 0x8000;
    scores[high] = 0xFFFE;
    scores[top] = 0xFFFF;
    EXPECT_EQ(Rank(), (std::vector<std::uint16_t>{top, high, mid, low}));
}

TEST_F(RankScores, BorderAndOutsideSquaresAreNeverScanned) {
    // Only w+1 .. LastInteriorSquare is scanned; border squares inside that
    // range score 0 in real use.
    scores[BoardWidth] = 500;
    scores[LastInteriorSquare + 1] = 500;
    scores[LastInteriorSquare] = 1;  // (14,14)
    EXPECT_EQ(Rank(), (std::vector<std::uint16_t>{LastInteriorSquare}));
}

// 30 squares in scan order; the 28 kept are the best, equal scores in scan
// order, and a later square equal to the last kept one stays out.
TEST_F(RankScores, FullListKeepsTheBestAndRefusesALaterEqual) {
    std::vector<std::uint16_t> sq;
    for (int i = 0; i < 30; ++i) sq.push_back(SquareOf(i % 15, i / 15));
    for (int i = 0; i < 28; ++i) scores[sq[i]] = static_cast<std::uint16_t>(100 + i % 4);
    scores[sq[28]] = 100;  // equals entry 28 of the full list: left out
    scores[sq[29]] = 102;  // enters behind the earlier 102s, pushes a 100 out

    std::vector<std::uint16_t> expected;
    for (int v = 103; v >= 100; --v)
        for (int i = 0; i < 30; ++i)
            if (scores[sq[i]] == v && i != 28) expected.push_back(sq[i]);
    expected.resize(CandidateLimit);
    EXPECT_EQ(expected.back(), sq[20]);  // the seventh 100 of eight drops out
    EXPECT_EQ(Rank(), expected);
}

TEST_F(RankScores, ExactlyTheLimitIsListedInScoreOrder) {
    std::vector<std::uint16_t> expected;
    for (int i = 0; i < CandidateLimit; ++i) {
        const std::uint16_t s = SquareOf(i % 10, i / 10);
        scores[s] = static_cast<std::uint16_t>(1 + i);
        expected.insert(expected.begin(), s);
    }
    EXPECT_EQ(Rank(), expected);
}

TEST(RankBoard, EmptyBoardAfterRefreshGivesNothing) {
    EnsurePatternTables();
    NewBoard(15);
    RefreshEvaluation();
    std::uint16_t list[CandidateRoom];
    EXPECT_EQ(RankCandidates(list, ScoreSum), 0);
}

// One stone: the empty squares one to three steps from it along its four
// lines score, 24 of them.
TEST(RankBoard, OneStoneInTheMiddleListsItsTwentyFourSquares) {
    EnsurePatternTables();
    NewBoard(15);
    Put(7, 7, CellOpp);
    RefreshEvaluation();
    std::uint16_t list[CandidateRoom];
    const std::uint16_t n = RankCandidates(list, ScoreSum);
    ASSERT_EQ(n, 24);
    std::vector<std::uint16_t> got(list, list + n), want;
    for (int d = 0; d < 4; ++d)
        for (int k = 1; k <= 3; ++k) {
            want.push_back(static_cast<std::uint16_t>(SquareOf(7, 7) + k * DirectionStep[d]));
            want.push_back(static_cast<std::uint16_t>(SquareOf(7, 7) - k * DirectionStep[d]));
        }
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    for (std::uint16_t i = 1; i < n; ++i) {
        const bool ordered = ScoreSum[list[i - 1]] > ScoreSum[list[i]] ||
                             (ScoreSum[list[i - 1]] == ScoreSum[list[i]] && list[i - 1] < list[i]);
        EXPECT_TRUE(ordered) << "entries " << i << " and " << i + 1;
    }
}

// Random score arrays of every shape the ranking treats apart (few squares,
// a full board, scores crowded into one class or spread over all, the
// highest values), ranked against a plain sort by score, then square.
TEST_F(RankScores, MatchesAPlainSortOnRandomBoards) {
    struct Shape {
        const char* name;
        int squares;           // how many interior squares score
        std::uint16_t lowest;  // scores drawn from lowest..highest
        std::uint16_t highest;
    };
    const Shape shapes[] = {
        {"fewer than the list", 20, 1, 300},
        {"just over the list", 30, 1, 60000},
        {"middle game", 70, 1, 6000},
        {"one crowded class", 150, 16, 17},
        {"all equal", 225, 16, 16},
        {"every class", 225, 1, 65535},
        {"high values only", 100, 0x8000, 0xFFFF},
    };
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int w : {7, 17, 22}) {
        NewBoard(w - 2);
        for (const Shape& shape : shapes) {
            for (int round = 0; round < 20; ++round) {
                std::fill(std::begin(scores), std::end(scores), std::uint16_t{0});
                std::vector<int> interior;
                for (int s = w + 1; s <= LastInteriorSquare; ++s)
                    if (s % w != 0 && s % w != w - 1) interior.push_back(s);
                const int n = std::min<int>(shape.squares, static_cast<int>(interior.size()));
                for (int i = 0; i < n; ++i) {
                    const int pick = i + static_cast<int>(next() % (interior.size() - i));
                    std::swap(interior[i], interior[pick]);
                    scores[interior[i]] = static_cast<std::uint16_t>(
                        shape.lowest + next() % (shape.highest - shape.lowest + 1u));
                }
                std::vector<std::uint16_t> want(interior.begin(), interior.begin() + n);
                std::sort(want.begin(), want.end(), [&](std::uint16_t a, std::uint16_t b) {
                    return scores[a] != scores[b] ? scores[a] > scores[b] : a < b;
                });
                if (want.size() > CandidateLimit) want.resize(CandidateLimit);
                ASSERT_EQ(Rank(), want) << shape.name << ", w " << w << ", round " << round;
            }
        }
    }
}
