#include "vuzir/patterns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "test_support.h"

using namespace quarn;

namespace {

std::uint32_t CellAt(std::uint32_t code, int k) { return (code >> (2 * (5 - k))) & 3; }

std::uint32_t WithCell(std::uint32_t code, int k, std::uint32_t cell) {
    const int shift = 2 * (5 - k);
    return (code & ~(3u << shift)) | (cell << shift);
}

// Eleven cells from -5 to +5: x own (1), o opponent (2), # border (3),
// '.' or '+' (the centre) empty.
std::uint32_t ParseCells(const std::string& cells) {
    std::uint32_t code = 0;
    for (char ch : cells) {
        const std::uint32_t cell = ch == 'x' ? 1 : ch == 'o' ? 2 : ch == '#' ? 3 : 0;
        code = code * 4 + cell;
    }
    return code;
}

std::uint32_t SwapCells(std::uint32_t code) {
    for (int k = -5; k <= 5; ++k) {
        const std::uint32_t cell = CellAt(code, k);
        if (cell == 1 || cell == 2) code = WithCell(code, k, 3 - cell);
    }
    return code;
}

std::uint32_t Mirror(std::uint32_t code) {
    std::uint32_t mirrored = 0;
    for (int k = -5; k <= 5; ++k) mirrored = WithCell(mirrored, -k, CellAt(code, k));
    return mirrored;
}

class PatternTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsurePatternTables(); }
    static std::uint16_t Own(std::uint32_t code) { return PatternValue(CellOwn, code); }
    static std::uint16_t Opp(std::uint32_t code) { return PatternValue(CellOpp, code); }
};

TEST_F(PatternTables, CensusOfOneColour) {
    const std::map<std::uint16_t, std::uint32_t> expected = {
        {0, 4041280}, {16, 25984},  {17, 39008}, {18, 5120},   {48, 128},     {49, 192},
        {51, 336},    {144, 1936},  {145, 5472}, {146, 1120},  {147, 96},     {160, 496},
        {176, 64},    {177, 64},    {179, 192},  {1168, 6112}, {1169, 23136}, {1170, 12368},
        {1171, 144},  {1200, 64},   {1201, 96},  {1203, 320},  {3217, 9008},  {3219, 48},
        {3249, 64},   {3251, 120},  {3504, 16},  {3505, 64},   {3507, 744},   {3510, 144},
        {5265, 2048}, {5266, 1800}, {5272, 128}, {7603, 8},    {21648, 4096}, {21649, 6992},
        {21650, 5296}};
    ASSERT_EQ(expected.size(), 37u);
    std::map<std::uint16_t, std::uint32_t> census;
    for (std::uint32_t code = 0; code < PatternCodeCount; ++code) ++census[Own(code)];
    EXPECT_EQ(census, expected);
}

// Colour 2 is colour 1 with the stones exchanged; a border cell is a blocker
// for both, exactly like an opponent stone; an occupied centre is worth nothing.
TEST_F(PatternTables, ColoursBordersAndOccupiedCentres) {
    for (std::uint32_t code = 0; code < PatternCodeCount; ++code) {
        ASSERT_EQ(Opp(SwapCells(code)), Own(code)) << "code " << code;
        std::uint32_t bordersAsOpp = code, bordersAsOwn = code;
        for (int k = -5; k <= 5; ++k) {
            if (CellAt(code, k) != 3) continue;
            bordersAsOpp = WithCell(bordersAsOpp, k, 2);
            bordersAsOwn = WithCell(bordersAsOwn, k, 1);
        }
        ASSERT_EQ(Own(bordersAsOpp), Own(code)) << "code " << code;
        ASSERT_EQ(Opp(bordersAsOwn), Opp(code)) << "code " << code;
        if (CellAt(code, 0) != 0) {
            ASSERT_EQ(Own(code), 0) << "code " << code;
            ASSERT_EQ(Opp(code), 0) << "code " << code;
        }
    }
}

// Whatever lies behind the first blocker on either side is out of play: the
// incremental evaluation reads empty cells past the border.
TEST_F(PatternTables, CellsBeyondTheFirstBlockerDoNotCount) {
    for (std::uint32_t colour = 1; colour <= 2; ++colour) {
        const auto table = [colour](std::uint32_t c) {
            return PatternValue(static_cast<int>(colour), c);
        };
        for (std::uint32_t code = 0; code < PatternCodeCount; ++code) {
            std::uint32_t cleared = code;
            for (int side = -1; side <= 1; side += 2) {
                bool blocked = false;
                for (int k = side; k >= -5 && k <= 5; k += side) {
                    if (blocked) cleared = WithCell(cleared, k, 0);
                    const std::uint32_t cell = CellAt(code, k);
                    if (cell != 0 && cell != colour) blocked = true;
                }
            }
            ASSERT_EQ(table(cleared), table(code)) << "colour " << colour << " code " << code;
        }
    }
}

// The rule is not symmetric: its two-window merge and the bonus of a window
// that starts at the centre look one way.
TEST_F(PatternTables, MirrorImagesDifferIn126Codes) {
    int asymmetric = 0;
    for (std::uint32_t n = 0; n < 59049; ++n) {
        std::uint32_t code = 0, rest = n;
        for (int k = -5; k <= 5; ++k) {
            if (k == 0) continue;
            code = WithCell(code, k, rest % 3);
            rest /= 3;
        }
        if (Own(code) != Own(Mirror(code))) ++asymmetric;
    }
    EXPECT_EQ(asymmetric, 126);
}

TEST_F(PatternTables, ValuesOfTypicalShapes) {
    struct Shape {
        const char* cells;
        std::uint16_t value;
    };
    const Shape shapes[] = {
        {"...........", 0},      // the empty line
        {".....+x....", 17},     // open two, stone adjacent
        {".....+..x..", 16},     // open two
        {".....+...x.", 0},      // five-cell window with gaps: closed two
        {".....+....x", 0},      // own stone five away is out of reach
        {".....+xo...", 0},      // closed two, adjacency cleared
        {"...o.+x.o..", 0},      // only four free cells
        {".....+x.x..", 145},    // split open three
        {".....+xx...", 160},    // solid open three with room
        {"....x+x....", 160},    // the same with the centre in the middle
        {"...o.+xx...", 145},    // blocker two cells beyond the end
        {"....o+xx...", 17},     // blocker next to the centre: closed three
        {"..o.x+x.o..", 18},     // exactly five free cells close every shape
        {".....+xxx..", 5265},   // open four
        {".....+.xxx.", 1168},   // four with a gap
        {".....+x.xx.", 3217},   // higher grade four
        {"....o+xxx..", 3217},   // closed next to the centre after the bonus
        {"..xxx+o....", 3217},   // its mirror image
        {".....+xxxo.", 1169},   // closed at the far end
        {".oxxx+.....", 1169},   // its mirror image
        {".....+xxxx.", 21649},  // five
        {"...xx+xx...", 21648},  // fixed: xx+xx
        {"....x+xx.x.", 5272},   // fixed: split open four
        {".x.xx+x....", 5272},   // its mirror image
        {".x.x.+..xx.", 48},     // two closed threes, merged
        {".xx..+.x.x.", 48},     // its mirror image
        {"..xx.+..xx.", 176},    // open three plus a closed three
        {".xxx.+.xxx.", 3504},   // two fours, tie to the first
        {".x...+xxx..", 5265},   // the open four dominates; no merge
        {".xx.x+x.xx.", 7603},   // two higher grade fours
        {"..x..+x.xo.", 17},     // a shape whose mirror image scores more
        {".ox.x+..x..", 51},     // that mirror image
        {"....#+xx...", 17},     // the border blocks like a stone
    };
    for (const Shape& shape : shapes) {
        const std::uint32_t code = ParseCells(shape.cells);
        EXPECT_EQ(Own(code), shape.value) << shape.cells;
        EXPECT_EQ(Opp(SwapCells(code)), shape.value) << shape.cells << " swapped";
    }
}

}  // namespace
