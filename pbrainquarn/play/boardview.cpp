/*
 * Builds the whole picture in one string. It has a letter line, then one line per row with its
 * number on both sides, then the letter line again. AddColoured wraps a single character in an
 * escape code and a reset only when colour is asked for, so plain output stays ASCII. The grid is
 * only read, and the last move only marks where the brackets go.
 */
#include "pbrainquarn/play/boardview.h"

#include <cstdio>

namespace quarn {

namespace {

constexpr const char* PersonColour = "\x1b[1;36m";  // bold cyan
constexpr const char* QuarnColour = "\x1b[1;31m";   // bold red
constexpr const char* MarkColour = "\x1b[1;33m";    // bold yellow
constexpr const char* NoColour = "\x1b[0m";

void AddColoured(std::string& text, char c, const char* code, bool colour) {
    if (colour) text += code;
    text += c;
    if (colour) text += NoColour;
}

// Three blanks line up with the "%2d " row label. Each letter then follows a blank, just as each
// stone follows its separator in the rows below.
void AddLetters(std::string& text, int size) {
    text += "   ";
    for (int x = 0; x < size; ++x) {
        text += ' ';
        text += static_cast<char>('a' + x);
    }
    text += '\n';
}

}  // namespace

std::string DrawBoard(const Grid& grid, std::optional<Point> last, bool colour) {
    std::string text;
    AddLetters(text, grid.Size);
    for (int y = 0; y < grid.Size; ++y) {
        char number[16];
        // The width of 2 right-aligns rows 1 to 9 with rows 10 to 20, so the columns stay under
        // their letters.
        std::snprintf(number, sizeof number, "%2d ", y + 1);
        text += number;
        // Each point is drawn as a separator and a stone; the separators on
        // both sides of the last move become its brackets.
        for (int x = 0; x <= grid.Size; ++x) {
            const bool opens = last && last->Y == y && last->X == x;
            const bool closes = last && last->Y == y && last->X == x - 1;
            if (opens)
                AddColoured(text, '[', MarkColour, colour);
            else if (closes)
                AddColoured(text, ']', MarkColour, colour);
            else
                text += ' ';
            // The extra pass draws only the trailing separator. This is where a move in the last
            // column gets its closing bracket.
            if (x == grid.Size) break;
            const std::uint8_t cell = grid.At({x, y});
            if (cell == CellOpp)
                AddColoured(text, PersonStone, PersonColour, colour);
            else if (cell == CellOwn)
                AddColoured(text, QuarnStone, QuarnColour, colour);
            else
                text += EmptyPoint;
        }
        std::snprintf(number, sizeof number, " %d\n", y + 1);
        text += number;
    }
    AddLetters(text, grid.Size);
    return text;
}

}  // namespace quarn
