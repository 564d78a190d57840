// The strong engine on forced positions: wins by fours and by threes that it
// must convert, and positions where a single point saves the game. Every
// case runs for both colours and in the orientations that bring it to each
// side of the board.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "strong/search.h"
#include "strong/threats.h"
#include "strong_support.h"

namespace {

using namespace strongtest;
using Points = std::vector<std::pair<int, int>>;

constexpr int Size = 15;

// A position of the attacker's stones and the defender's; Key is the point
// that matters (the single defence), or (-1, -1).
struct Shape {
    const char* Name;
    Points Attacker;
    Points Defender;
    std::pair<int, int> Key = {-1, -1};
};

// The eight symmetries of the square board.
std::pair<int, int> Transform(std::pair<int, int> p, int t) {
    int x = p.first, y = p.second;
    if (t & 1) x = Size - 1 - x;
    if (t & 2) y = Size - 1 - y;
    if (t & 4) std::swap(x, y);
    return {x, y};
}

// Sets up the shape under symmetry t, the attacker's stones in colour
// attacker, with toMove to play.
void Arrange(Position& pos, const Shape& shape, int t, std::uint8_t attacker, std::uint8_t toMove) {
    pos.Reset(Size);
    for (const auto& p : shape.Attacker) {
        const auto q = Transform(p, t);
        pos.Place(SquareOf(q.first, q.second), attacker);
    }
    for (const auto& p : shape.Defender) {
        const auto q = Transform(p, t);
        pos.Place(SquareOf(q.first, q.second), Opponent(attacker));
    }
    pos.SetSideToMove(toMove);
}

Square BestMove(Position& pos, TranspositionTable& table, std::int64_t nodes) {
    SearchLimits limits;
    limits.MaxNodes = nodes;
    auto searcher = std::make_unique<Searcher>(pos, table, limits, nullptr);
    return searcher->Run().Move;
}

// The engine plays both sides from pos until a five; the colour that made
// it, or 0 after maxPlies.
std::uint8_t PlayOut(Position& pos, int maxPlies) {
    TranspositionTable table;
    table.Resize(std::size_t{4} << 20);
    for (int ply = 0; ply < maxPlies; ++ply) {
        const std::uint8_t side = pos.SideToMove();
        const Square m = BestMove(pos, table, 20000);
        EXPECT_TRUE(pos.IsEmpty(m)) << Name(m);
        if (!pos.IsEmpty(m)) return 0;
        const bool five = pos.ThreatAt(side, m) == ThreatFive;
        pos.Play(m);
        if (five) return side;
    }
    return 0;
}

// Wins by continuous fours: the side to move has one.
const Shape FourWins[] = {
    // A closed three on a row and one on a column meet at an empty point:
    // two fours at once.
    {"DoubleFourNearCorner",
     {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {4, 3}, {4, 4}},
     {{0, 1}, {4, 5}, {12, 12}, {10, 13}, {13, 10}, {11, 8}}},
    // A four on row 2 first puts the stone that turns the column into a
    // closed three; then the double four.
    {"FourThenDoubleFourAtEdge",
     {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 3}, {4, 4}},
     {{5, 1}, {5, 2}, {4, 5}, {5, 5}, {12, 12}, {10, 13}, {13, 10}, {11, 8}}},
};

// Wins by threes: two open threes at once, the defender without a four.
const Shape ThreeWins[] = {
    {"DoubleThreeInTheCentre",
     {{6, 7}, {7, 7}, {8, 5}, {8, 6}},
     {{3, 3}, {11, 11}, {3, 11}, {11, 3}}},
    {"DoubleThreeNearCorner",
     {{1, 3}, {2, 3}, {3, 1}, {3, 2}},
     {{9, 9}, {11, 11}, {9, 12}, {12, 9}}},
};

// The attacker has two open threes whose lines cross at one empty point:
// the defender to move survives only by taking it.
const Shape SingleDefences[] = {
    {"CrossingThreesInTheCentre",
     {{5, 7}, {6, 7}, {7, 7}, {8, 4}, {8, 5}, {8, 6}},
     {{2, 2}, {12, 2}, {2, 12}, {12, 12}, {10, 10}, {4, 11}},
     {8, 7}},
    {"CrossingThreesNearCorner",
     {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {4, 3}, {4, 4}},
     {{10, 10}, {13, 8}, {8, 13}, {13, 13}, {9, 6}, {6, 9}},
     {4, 1}},
};

// Symmetries used: as drawn, mirrored both ways (the opposite corner), and
// transposed then mirrored (the other two corners).
constexpr int Orientations[] = {0, 3, 5, 6};

TEST(StrongSolvers, ContinuousFoursAreFoundAndPlayedToFive) {
    for (const Shape& shape : FourWins) {
        for (const std::uint8_t attacker : {1, 2}) {
            for (const int t : Orientations) {
                SCOPED_TRACE(::testing::Message()
                             << shape.Name << " colour " << int{attacker} << " symmetry " << t);
                Position pos;
                Arrange(pos, shape, t, attacker, attacker);
                SolverBudget budget;
                budget.Nodes = 100000;
                Square first = NoSquare;
                EXPECT_GE(SolveVcf(pos, 20, budget, &first), 3);
                EXPECT_TRUE(pos.MatchesRecomputation());
                EXPECT_EQ(PlayOut(pos, 12), attacker);
            }
        }
    }
}

TEST(StrongSolvers, DoubleThreesAreFoundAndPlayedToFive) {
    for (const Shape& shape : ThreeWins) {
        for (const std::uint8_t attacker : {1, 2}) {
            for (const int t : Orientations) {
                SCOPED_TRACE(::testing::Message()
                             << shape.Name << " colour " << int{attacker} << " symmetry " << t);
                Position pos;
                Arrange(pos, shape, t, attacker, attacker);
                SolverBudget vcf;
                vcf.Nodes = 100000;
                EXPECT_EQ(SolveVcf(pos, 20, vcf, nullptr), 0) << "no fours on the board";
                SolverBudget budget;
                budget.Nodes = 100000;
                EXPECT_TRUE(SolveVct(pos, 4, budget, nullptr));
                EXPECT_EQ(PlayOut(pos, 16), attacker);
            }
        }
    }
}

TEST(StrongSolvers, TheOnlyDefenceIsFound) {
    for (const Shape& shape : SingleDefences) {
        for (const std::uint8_t attacker : {1, 2}) {
            for (const int t : Orientations) {
                SCOPED_TRACE(::testing::Message()
                             << shape.Name << " colour " << int{attacker} << " symmetry " << t);
                Position pos;
                Arrange(pos, shape, t, attacker, Opponent(attacker));
                const auto key = Transform(shape.Key, t);
                TranspositionTable table;
                table.Resize(std::size_t{1} << 20);
                EXPECT_EQ(Name(BestMove(pos, table, 20000)), Name(SquareOf(key.first, key.second)));
            }
        }
    }
}

}  // namespace
