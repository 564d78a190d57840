/*
 * Checks ParseMoveText against a table of move strings. Each case pairs a text and board size with
 * whether it should parse and, if it does, the zero-based points expected. The cases cover
 * letter-column and one-based-row notation, blanks and a trailing CR LF, and rejected input.
 */
#include "tools/common/move_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quarn::tools::ParseMoveText;

struct Case {
    std::string Text;
    int Size;
    bool Valid;
    std::vector<std::pair<int, int>> Points;  // when valid
};

// In "h8" the column letter counts from 'a' and the row counts from 1, so it reads as X 7, Y 7;
// "t20" on size 20 gives the far corner 19, 19.
TEST(MoveText, ReadsGameRecordsAndRefusesBadOnes) {
    const Case cases[] = {
        {"h8i9j7", 15, true, {{7, 7}, {8, 8}, {9, 6}}},
        {"a1o15", 15, true, {{0, 0}, {14, 14}}},  // both corners
        {"t20\r\n", 20, true, {{19, 19}}},
        {"h8 i9", 15, true, {{7, 7}, {8, 8}}},
        {"", 15, true, {}},
        {"p1", 15, false, {}},   // column past the board
        {"a16", 15, false, {}},  // row past the board
        {"a0", 15, false, {}},
        {"h8h8", 15, false, {}},  // a point twice
        {"h", 15, false, {}},     // no row
        {"8h", 15, false, {}},
        {"H8", 15, false, {}},
        {"a99999999999999999999", 20, false, {}},  // no overflow on the way
    };
    for (const Case& c : cases) {
        const auto points = ParseMoveText(c.Text, c.Size);
        ASSERT_EQ(points.has_value(), c.Valid) << c.Text;
        if (!points) continue;
        // Asserting the size first keeps the loop below from indexing past the parsed points.
        ASSERT_EQ(points->size(), c.Points.size()) << c.Text;
        for (std::size_t i = 0; i < c.Points.size(); ++i) {
            EXPECT_EQ((*points)[i].X, c.Points[i].first) << c.Text;
            EXPECT_EQ((*points)[i].Y, c.Points[i].second) << c.Text;
        }
    }
}

}  // namespace
