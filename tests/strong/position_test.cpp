// The strong engine's position: line patterns and the incremental state.
#include "strong/position.h"

#include <gtest/gtest.h>

#include <random>

#include "strong_support.h"

namespace {

using namespace strongtest;

// One row of a 15x15 board; the pattern a stone of colour 1 makes on the
// point marked '+'.
struct LineCase {
    const char* Row;
    Pattern Expected;
};

class LinePatterns : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinePatterns, StoneOnTheMarkedPointMakesThePattern) {
    const LineCase& c = GetParam();
    std::vector<std::string> rows(15, std::string(15, '.'));
    rows[7] = c.Row;
    Position pos;
    Draw(pos, rows, 1);
    const Square s = SquareOf(static_cast<int>(std::string(c.Row).find('+')), 7);
    EXPECT_EQ(pos.PatternAt(1, s, 0), c.Expected) << c.Row;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinePatterns,
    ::testing::Values(
        LineCase{"...XX+XX.......", PatternFive},
        LineCase{"..XXX+XX.......", PatternFive},  // six: freestyle counts it
        LineCase{"...XXX+........", PatternFlex4}, LineCase{"..OXXX+........", PatternBlock4},
        LineCase{"..X.X+X.X......", PatternFlex4},  // two squares make five
        LineCase{"..X.X+X........", PatternBlock4}, LineCase{"....X+X........", PatternFlex3},
        LineCase{"...OX+X........", PatternBlock3}, LineCase{"...X.+X........", PatternFlex3},
        LineCase{"OX+X.O.........", PatternNone},    // no room for five
        LineCase{"+XX............", PatternBlock3},  // the edge blocks
        LineCase{"....X+.........", PatternFlex2}, LineCase{"......+........", PatternFlex1}));

TEST(PositionThreats, SquaresGetTheThreatsOfTheirOwnColourOnly) {
    Position pos;
    Draw(pos,
         {
             ". . . . . . . . .",
             ". . . . . . . . .",
             ". . . X . . . . .",
             ". . . X . . . . .",
             ". . . X . . . . .",
             ". . . . X X . . .",
             ". . . . . . . . .",
             ". . . . . . . . .",
             ". . . . . . . . .",
         },
         1);
    // d6 makes an open four d3-d6 (d2 and d7 free) and an open three d6-f6:
    // the open four counts. g6 makes only the open three e6-g6.
    EXPECT_EQ(pos.ThreatAt(1, SquareOf(3, 5)), ThreatFlexFour);  // open four d3..d6
    EXPECT_EQ(pos.ThreatAt(1, SquareOf(6, 5)), ThreatThree);
    EXPECT_EQ(pos.ThreatAt(2, SquareOf(3, 5)), ThreatNone);
}

// Random games played and taken back: after every change the incremental
// state equals a recomputation from the stones.
TEST(PositionState, PlayAndUndoMatchRecomputation) {
    std::mt19937 random(12345);
    for (const int size : {5, 9, 15, 20}) {
        Position pos;
        pos.Reset(size);
        for (int step = 0; step < 300; ++step) {
            const bool undo =
                pos.StoneCount() > 0 && (random() % 3 == 0 || pos.StoneCount() == size * size);
            if (undo) {
                pos.Undo();
            } else {
                Square s;
                do {
                    s = pos.Squares()[random() % static_cast<unsigned>(size * size)];
                } while (!pos.IsEmpty(s));
                pos.Play(s);
            }
            ASSERT_TRUE(pos.MatchesRecomputation()) << "size " << size << " step " << step;
        }
        const std::uint64_t key = pos.Key();
        const int stones = pos.StoneCount();
        Square s = pos.Squares()[0];
        for (int i = 0; !pos.IsEmpty(s); ++i) s = pos.Squares()[i];
        pos.Play(s);
        pos.Undo();
        EXPECT_EQ(pos.Key(), key);
        EXPECT_EQ(pos.StoneCount(), stones);
    }
}

}  // namespace
