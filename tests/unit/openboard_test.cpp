#include "vuzir/openboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "test_support.h"
#include "vuzir/board.h"

using namespace quarn;
using namespace quarn::test;

namespace {

using Point = std::pair<int, int>;  // manager's (x, y)

std::vector<Point> OpenBoardPoints() {
    std::uint16_t list[CandidateRoom];
    const std::uint16_t n = OpenBoardCandidates(list);
    std::vector<Point> points;
    for (std::uint16_t i = 0; i < n; ++i)
        points.emplace_back(list[i] % BoardWidth - 1, list[i] / BoardWidth - 1);
    return points;
}

std::vector<Point> Head(const std::vector<Point>& v, std::size_t k) {
    return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(k, v.size()))};
}

}  // namespace

TEST(OpenBoard, Empty15x15StartsAtTheCentreThenItsFourNeighbours) {
    NewBoard(15);
    const auto points = OpenBoardPoints();
    EXPECT_EQ(points.size(), CandidateLimit);
    EXPECT_EQ(Head(points, 5), (std::vector<Point>{{7, 7}, {7, 6}, {8, 7}, {7, 8}, {6, 7}}));
}

// The four centre squares tie exactly; the extended-precision rounding after
// each direction is what puts (10, 9) first (plain doubles give (9, 9)).
TEST(OpenBoard, Empty20x20OrdersTheTiedCentreByRounding) {
    NewBoard(20);
    const auto points = OpenBoardPoints();
    EXPECT_EQ(points.size(), CandidateLimit);
    EXPECT_EQ(Head(points, 4), (std::vector<Point>{{10, 9}, {10, 10}, {9, 9}, {9, 10}}));
}

TEST(OpenBoard, Empty5x5ListsAllSquaresWithTheCentreLast) {
    NewBoard(5);
    const auto points = OpenBoardPoints();
    ASSERT_EQ(points.size(), 25u);
    EXPECT_EQ(points.back(), (Point{2, 2}));
}

TEST(OpenBoard, Empty6x6StartsAtThreeThree) {
    NewBoard(6);
    const auto points = OpenBoardPoints();
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), (Point{3, 3}));
}

// Squares three steps diagonally from a lone stone are the most open; their
// exact values tie and the rounding orders them.
TEST(OpenBoard, OneStoneOnTheCentreOf15x15) {
    NewBoard(15);
    Put(7, 7, CellOpp);
    const auto points = OpenBoardPoints();
    EXPECT_EQ(Head(points, 4), (std::vector<Point>{{4, 4}, {4, 10}, {10, 4}, {10, 10}}));
    for (const Point& p : points) EXPECT_NE(p, (Point{7, 7}));
}

TEST(OpenBoard, FullBoardGivesNothingAndOneHoleGivesIt) {
    NewBoard(5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (x != 1 || y != 3) Put(x, y, static_cast<std::uint8_t>(1 + (x + 2 * y) % 2));
    EXPECT_EQ(OpenBoardPoints(), (std::vector<Point>{{1, 3}}));
    Put(1, 3, CellOwn);
    std::uint16_t list[CandidateRoom] = {0xBEEF};
    EXPECT_EQ(OpenBoardCandidates(list), 0);
    EXPECT_EQ(list[0], 0xBEEF);
}

// A lone empty square boxed in by stones on all eight neighbours: every scan
// stops after one step, 8 / 1.
TEST(OpenBoard, CrowdingOfABoxedInSquareIsEight) {
    NewBoard(15);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) Put(7 + dx, 7 + dy, CellOwn);
    // Its 5x5 block also holds the empty ring two steps out; only q counts
    // alone when that ring is filled too.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (dx == -2 || dx == 2 || dy == -2 || dy == 2) Put(7 + dx, 7 + dy, CellOpp);
    EXPECT_EQ(CrowdingValue(SquareOf(7, 7)), 8.0);
}
