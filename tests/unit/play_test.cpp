// The play mode's pure pieces: reading points, the five-in-a-row referee,
// the options and the board drawing.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pbrainquarn/play/boardview.h"
#include "pbrainquarn/play/movetext.h"
#include "pbrainquarn/play/options.h"
#include "pbrainquarn/play/referee.h"

using namespace quarn;

namespace {

// A grid from its rows, top first: 'X' the person, 'O' Quarn, '.' empty.
Grid GridOf(const std::vector<std::string>& rows) {
    Grid g;
    // Size comes from the row count alone, so each row needs at least as many characters as there
    // are rows, and the grid is always square.
    g.Size = static_cast<int>(rows.size());
    for (int y = 0; y < g.Size; ++y)
        for (int x = 0; x < g.Size; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // Only 'X' and 'O' place stones; any other character, not just '.', leaves the point
            // empty.
            g.Set({x, y}, c == 'X' ? CellOpp : c == 'O' ? CellOwn : CellEmpty);
        }
    return g;
}

struct PointCase {
    std::string_view Text;
    std::optional<Point> Expected;
};

// Letters name the column from a = 0, and the digits give a one-based row, so "h8" is x 7 and y 8
// - 1 = 7; the comma form is already zero-based, so "7,7" gives the same point.
TEST(PlayMoveText, ReadsBothNotationsAndRefusesAnythingElse) {
    const PointCase cases[] = {
        {"h8", Point{7, 7}},
        {"H8", Point{7, 7}},
        {"7,7", Point{7, 7}},
        {"a1", Point{0, 0}},
        {"t20", Point{19, 19}},
        {"  h8\t", Point{7, 7}},
        {" 0 , 19 ", Point{0, 19}},
        // Readable but off every board: refused later as outside, not as unreadable.
        {"z30", Point{25, 29}},
        {"h0", Point{7, -1}},
        {"-1,4", Point{-1, 4}},
        {"99999999999,0", Point{9999, 0}},
        {"", std::nullopt},
        {"h", std::nullopt},
        {"8", std::nullopt},
        {"88", std::nullopt},
        {"hh8", std::nullopt},
        {"h8x", std::nullopt},
        {"h 8", std::nullopt},
        {"h-8", std::nullopt},
        {"7,", std::nullopt},
        {",7", std::nullopt},
        {"7,7,7", std::nullopt},
        {"7;7", std::nullopt},
        {"7.5,7", std::nullopt},
        {"+7,7", std::nullopt},
        {"undo", std::nullopt},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(std::string(c.Text));
        // SCOPED_TRACE puts the input text on any failure, since the table holds no case names.
        EXPECT_EQ(ReadPoint(c.Text), c.Expected);
    }
}

TEST(PlayMoveText, NamesReadBackAsTheSamePoint) {
    EXPECT_EQ(PointName({7, 7}), "h8");
    EXPECT_EQ(PointName({19, 0}), "t1");
    EXPECT_EQ(PointNumbers({7, 7}), "7,7");
    // Every point of the largest board must survive a round trip through both the letter name and
    // the number pair.
    for (int y = 0; y < MaxBoardSize; ++y)
        for (int x = 0; x < MaxBoardSize; ++x) {
            const Point p{x, y};
            EXPECT_EQ(ReadPoint(PointName(p)), p);
            EXPECT_EQ(ReadPoint(PointNumbers(p)), p);
        }
}

struct FiveCase {
    const char* Name;
    std::vector<std::string> Rows;
    Point Last;
    // Expected is empty when no five runs through Last.
    std::optional<StoneRun> Expected;  // ends in the order found: left to right, or top down
};

TEST(PlayReferee, FindsFiveOrMoreThroughTheLastStone) {
    const FiveCase cases[] = {
        {"row", {"XXXXX", ".....", ".....", ".....", "....."}, {2, 0}, StoneRun{{0, 0}, {4, 0}}},
        {"column", {"....O", "....O", "....O", "....O", "....O"}, {4, 4}, StoneRun{{4, 0}, {4, 4}}},
        {"diagonal",
         {"X....", ".X...", "..X..", "...X.", "....X"},
         {0, 0},
         StoneRun{{0, 0}, {4, 4}}},
        {"anti-diagonal",
         {"....O", "...O.", "..O..", ".O...", "O...."},
         {2, 2},
         StoneRun{{0, 4}, {4, 0}}},
        {"six count as five",
         {"......", "OOOOOO", "......", "......", "......", "......"},
         {5, 1},
         StoneRun{{0, 1}, {5, 1}}},
        {"four is not five", {".XXXX", ".....", ".....", ".....", "....."}, {1, 0}, std::nullopt},
        {"a gap breaks the run",
         {"XX.XX", ".....", ".....", ".....", "....."},
         {1, 0},
         std::nullopt},
        {"the other colour breaks the run",
         {"XXOXX", ".....", ".....", ".....", "....."},
         {4, 0},
         std::nullopt},
        {"five elsewhere does not count",
         {"OOOOO", ".....", "X....", ".....", "....."},
         {0, 2},
         std::nullopt},
        {"empty point", {"XX.XX", ".....", ".....", ".....", "....."}, {2, 0}, std::nullopt},
    };
    for (const FiveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Only lines through Last are checked, so the "five elsewhere" case finds nothing even
        // though a full row of O sits on the grid.
        const auto run = FiveThrough(GridOf(c.Rows), c.Last);
        // The ASSERT stops this case before From and To are read from an Expected that holds no
        // run.
        ASSERT_EQ(run.has_value(), c.Expected.has_value());
        if (run) {
            EXPECT_EQ(run->From, c.Expected->From);
            EXPECT_EQ(run->To, c.Expected->To);
        }
    }
}

TEST(PlayReferee, FullBoard) {
    // The second grid differs from the first only by one empty corner, which is enough to make it
    // not full.
    EXPECT_TRUE(GridFull(GridOf({"XOXOX", "XOXOX", "OXOXO", "OXOXO", "XOXOX"})));
    EXPECT_FALSE(GridFull(GridOf({"XOXOX", "XOXOX", "OXOXO", "OXOXO", "XOXO."})));
}

struct OptionsCase {
    std::vector<std::string_view> Words;
    bool Valid;
    // An unset optional means the option was not given; the test expects the fields of such cases
    // to stay unset after reading.
    std::optional<int> Size = {};
    std::optional<bool> QuarnFirst = {};
    std::optional<int> ThinkMs = {};
    bool NoColour = false;
};

TEST(PlayOptions, ReadsTheSettingsAndRefusesBadOnes) {
    const OptionsCase cases[] = {
        {{}, true},
        {{"--size", "9", "--first", "quarn", "--time-ms", "0"}, true, 9, true, 0},
        {{"--size=20", "--first=human", "--time-ms=600000"}, true, 20, false, 600000},
        {{"--no-color"}, true, {}, {}, {}, true},
        {{"--size", "4"}, false},
        {{"--size", "21"}, false},
        {{"--size"}, false},
        {{"--size", "nine"}, false},
        {{"--first", "robot"}, false},
        {{"--time-ms", "-1"}, false},
        {{"--time-ms", "600001"}, false},
        {{"--no-color=yes"}, false},
        {{"--colour"}, false},
        {{"9"}, false},
    };
    for (const OptionsCase& c : cases) {
        std::string trace;
        for (const auto w : c.Words) trace += std::string(w) + " ";
        SCOPED_TRACE(trace);
        PlayOptions options;
        std::string error;
        // Success and an empty error string must agree: a refusal always explains itself and an
        // acceptance leaves error untouched.
        ASSERT_EQ(ReadPlayOptions(c.Words, options, error), c.Valid);
        EXPECT_EQ(error.empty(), c.Valid);
        // Fields are compared only after a successful read, since a refused line may leave options
        // partly filled.
        if (!c.Valid) continue;
        EXPECT_EQ(options.Size, c.Size);
        EXPECT_EQ(options.QuarnFirst, c.QuarnFirst);
        EXPECT_EQ(options.ThinkMs, c.ThinkMs);
        EXPECT_EQ(options.NoColour, c.NoColour);
    }
}

// Drops every ANSI escape sequence (ESC '[' ... a letter).
std::string WithoutEscapes(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\x1b') {
            plain += text[i];
            continue;
        }
        while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    }
    return plain;
}

TEST(PlayBoardView, DrawsLettersNumbersStonesAndTheLastMove) {
    const Grid g = GridOf({".....", ".X...", "..O..", ".....", "....X"});
    const std::string plain =
        "    a b c d e\n"
        " 1  . . . . .  1\n"
        " 2  . X . . .  2\n"
        " 3  . .[O]. .  3\n"
        " 4  . . . . .  4\n"
        " 5  . . . . X  5\n"
        "    a b c d e\n";
    // The last move's stone is framed by brackets that take the place of the spaces on either side
    // of it, so each row keeps its width; row numbers are one-based and printed on both sides.
    EXPECT_EQ(DrawBoard(g, Point{2, 2}, false), plain);
    // Colour only adds escape sequences around the same characters.
    const std::string coloured = DrawBoard(g, Point{2, 2}, true);
    EXPECT_NE(coloured.find('\x1b'), std::string::npos);
    // Stripping the escapes must give back the plain drawing exactly, so colour never moves or
    // adds a visible character.
    EXPECT_EQ(WithoutEscapes(coloured), plain);
}

TEST(PlayBoardView, LastMoveOnTheEdgesAndNoMove) {
    const Grid g = GridOf({"X....", ".....", ".....", ".....", "....O"});
    // In column a the opening bracket takes the padding space after the row label, and in column e
    // the closing bracket takes one of the two spaces before the right-hand label.
    EXPECT_NE(DrawBoard(g, Point{0, 0}, false).find(" 1 [X]. . . .  1\n"), std::string::npos);
    EXPECT_NE(DrawBoard(g, Point{4, 4}, false).find(" 5  . . . .[O] 5\n"), std::string::npos);
    // With no last move there is nothing to frame, so no bracket appears anywhere.
    EXPECT_EQ(DrawBoard(g, std::nullopt, false).find('['), std::string::npos);
}

}  // namespace
