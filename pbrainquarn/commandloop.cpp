#include "pbrainquarn/commandloop.h"

#include <cctype>
#include <chrono>
#include <cstring>

#include "UTypes/settings.h"
#include "UTypes/types.h"
#include "pbrainquarn/analysis.h"
#include "vuzir/board.h"
#include "vuzir/search.h"

#ifndef QUARN_VERSION
#error "QUARN_VERSION comes from the build (project version)"
#endif

namespace quarn {

namespace {

// Loop state; RunCommandLoop resets it.
bool BoardReady = false;  // a START has set up a board
bool ShowDetail = false;  // INFO SHOW_DETAIL: a MESSAGE line before each move
std::FILE* Output = nullptr;
LoopHooks Hooks;

char LineBuffer[LineLimit];

// A BOARD block, checked as a whole before any stone is placed: entry i is
// the i-th position line (0-based), Listed marks the squares named so far.
std::uint16_t BlockSquare[MaxSquares];
std::uint8_t BlockCode[MaxSquares];
std::uint8_t Listed[MaxSquares];

constexpr std::string_view AboutText = "name=\"quarn\", version=\"" QUARN_VERSION
                                       "\", author=\"Quarn developers\", country=\"unknown\"";

// Far beyond any board size or 32-bit value; keeps the accumulator from
// overflowing on endless digit runs.
constexpr std::int64_t NumberCap = std::int64_t{1} << 40;

// Reads one line: at most LineLimit characters kept, upper-cased; the rest of
// the line and its end (LF or CR LF) dropped. False at end of input with
// nothing read.
bool ReadLine(std::FILE* in, std::string_view& line) {
    int length = 0;
    bool readAny = false;
    bool keptCr = false;  // the last character read was a CR that was kept
    int c;
    while ((c = std::getc(in)) != EOF) {
        readAny = true;
        if (c == '\n') break;
        keptCr = false;
        if (length < LineLimit) {
            LineBuffer[length++] = static_cast<char>(std::toupper(c));
            keptCr = c == '\r';
        }
    }
    if (keptCr) --length;
    line = std::string_view(LineBuffer, static_cast<std::size_t>(length));
    return readAny;
}

void Reply(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(LineLimit)) text = text.substr(0, LineLimit);
    // Echoed input may hold a CR inside the line; a manager would read it as
    // a line end, so a reply could turn into two.
    char line[LineLimit];
    for (std::size_t i = 0; i < text.size(); ++i) line[i] = text[i] == '\r' ? '?' : text[i];
    text = std::string_view(line, text.size());
    std::fwrite(text.data(), 1, text.size(), Output);
    std::fwrite("\r\n", 1, 2, Output);
    std::fflush(Output);
}

// Splits at the first comma: the text before it, and the rest after it.
// Without a comma the first field is empty and the rest is the whole text.
std::string_view CutField(std::string_view& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return {};
    const std::string_view field = text.substr(0, comma);
    text.remove_prefix(comma + 1);
    return field;
}

int BoardSize() { return BoardWidth - 2; }

bool OnBoard(std::int64_t x, std::int64_t y) {
    return x >= 0 && y >= 0 && x < BoardSize() && y < BoardSize();
}

std::uint16_t SquareOf(std::int64_t x, std::int64_t y) {
    return SquareAt(static_cast<std::uint16_t>(x + 1), static_cast<std::uint16_t>(y + 1));
}

constexpr std::string_view NoBoard = "ERROR No board yet: START must come first";

// Parses "x,y" of TURN and PLAY; replies and returns false when the point
// cannot take a stone.
bool ReadFreePoint(std::string_view args, std::uint16_t& square) {
    const std::int64_t x = ReadNumber(CutField(args));
    const std::int64_t y = ReadNumber(args);
    if (!OnBoard(x, y)) {
        Reply("ERROR The point is outside the board");
        return false;
    }
    square = SquareOf(x, y);
    if (Board[square] != CellEmpty) {
        Reply("ERROR The point is already occupied");
        return false;
    }
    return true;
}

void PlaceOn(std::uint16_t square, std::uint8_t code) {
    PlaceStone(static_cast<std::uint16_t>(square % BoardWidth),
               static_cast<std::uint16_t>(square / BoardWidth), code);
}

// Search, place the engine's stone, reply with its 0-based point.
void AnswerMove() {
    if (MoveCount >= BoardSize() * BoardSize()) {
        Reply("ERROR No empty point is left");
        return;
    }
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    const auto start = std::chrono::steady_clock::now();
    if (Hooks.ChooseMove)
        Hooks.ChooseMove(x, y);
    else
        ChooseMove(x, y);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A bad point from the search must never reach the Board unchecked.
    if (x < 1 || y < 1 || x > BoardSize() || y > BoardSize() ||
        Board[SquareAt(x, y)] != CellEmpty) {
        Reply("ERROR The search found no legal move");
        return;
    }
    // The summary describes the proof-number search; another chooser writes
    // its own, or none.
    if (ShowDetail && (!Hooks.ChooseMove || Hooks.Describe)) {
        char text[LineLimit + 1];
        if (Hooks.ChooseMove)
            Hooks.Describe(ms, text, sizeof text);
        else
            FormatSummary(SummarizeSearch(SquareAt(x, y), ms), text, sizeof text);
        Reply(text);
    }
    PlaceStone(x, y, CellOwn);
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d,%d", x - 1, y - 1);
    Reply(std::string_view(text, static_cast<std::size_t>(n)));
}

// Reads position lines up to DONE (or end of input: false). The block
// replaces the position only if every line is valid; otherwise the reply is
// the first fault and nothing changes.
bool RunBoardBlock(std::FILE* in) {
    char fault[LineLimit + 1] = "";
    int count = 0;
    std::memset(Listed, 0, sizeof Listed);
    // Counts only up to the first fault: at most one line per point and one more.
    int lineNumber = 0;
    for (;;) {
        std::string_view line;
        if (!ReadLine(in, line)) return false;
        if (line == "DONE") break;
        if (fault[0] != '\0' || !BoardReady) continue;
        ++lineNumber;
        const std::int64_t x = ReadNumber(CutField(line));
        const std::int64_t y = ReadNumber(CutField(line));
        const std::int64_t code = ReadNumber(line);
        const char* problem = nullptr;
        if (!OnBoard(x, y))
            problem = "is outside the board";
        else if (code != CellOwn && code != CellOpp)
            problem = "has a colour other than 1 or 2";
        else if (Listed[SquareOf(x, y)])
            problem = "repeats a point";
        if (problem) {
            std::snprintf(fault, sizeof fault, "ERROR BOARD line %d %s", lineNumber, problem);
            continue;
        }
        // Distinct points of the board: count stays below MaxSquares.
        const std::uint16_t s = SquareOf(x, y);
        Listed[s] = 1;
        BlockSquare[count] = s;
        BlockCode[count] = static_cast<std::uint8_t>(code);
        ++count;
    }
    if (!BoardReady) {
        Reply(NoBoard);
        return true;
    }
    if (fault[0] != '\0') {
        Reply(fault);
        return true;
    }
    // A block that starts with the game so far only adds its new stones, so
    // a kept search graph can follow them; any other block is a new position.
    bool extendsGame = count >= MoveCount;
    for (int i = 1; extendsGame && i <= MoveCount; ++i)
        extendsGame = BlockSquare[i - 1] == MoveStack[i] && BlockCode[i - 1] == Board[MoveStack[i]];
    int first = MoveCount;
    if (!extendsGame) {
        ResetGame();
        first = 0;
    }
    for (int i = first; i < count; ++i) PlaceOn(BlockSquare[i], BlockCode[i]);
    AnswerMove();
    return true;
}

void RunInfo(std::string_view args) {
    const std::size_t blank = args.find(' ');
    if (blank == std::string_view::npos) return;
    const std::string_view key = args.substr(0, blank);
    const std::string_view value = args.substr(blank + 1);
    if (Hooks.SeeInfo) Hooks.SeeInfo(key, value);
    if (key == "SHOW_DETAIL") {
        // Any value but 0 turns the analysis lines on.
        std::int32_t v = 1;
        ShowDetail = !(ReadWholeInteger(value, v) && v == 0);
        return;
    }
    std::int32_t* setting = key == "TIMEOUT_MATCH"  ? &TimeoutMatch
                            : key == "TIMEOUT_TURN" ? &TimeoutTurn
                            : key == "TIME_LEFT"    ? &TimeLeft
                            : key == "MAX_MEMORY"   ? &MaxMemory
                                                    : nullptr;
    if (!setting || ReadWholeInteger(value, *setting)) return;
    // Managers show MESSAGE lines and expect no answer to INFO: a typo in a
    // setting must not end the game.
    char text[LineLimit + 1];
    std::snprintf(text, sizeof text, "MESSAGE '%.*s' is not a valid integer value",
                  static_cast<int>(value.size()), value.data());
    Reply(text);
}

// Leading blanks, then "$", "X" or "0X" (hexadecimal) or an optional sign,
// then digits. Digits counts what was read; Whole is set when the digits
// run to the end of the field.
struct ParsedNumber {
    std::int64_t Magnitude = 0;
    bool Negative = false;
    bool Hexadecimal = false;
    int Digits = 0;
    bool Whole = false;
};

int DigitValue(char c, bool hexadecimal) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hexadecimal && c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (hexadecimal && c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

ParsedNumber ParseNumber(std::string_view field) {
    ParsedNumber n;
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    if (i < field.size()) {
        const char c = field[i];
        if (c == '$' || c == 'x' || c == 'X') {
            n.Hexadecimal = true;
            ++i;
        } else if (c == '0' && i + 1 < field.size() &&
                   (field[i + 1] == 'x' || field[i + 1] == 'X')) {
            n.Hexadecimal = true;
            i += 2;
        } else if (c == '-' || c == '+') {
            n.Negative = c == '-';
            ++i;
        }
    }
    const int base = n.Hexadecimal ? 16 : 10;
    for (; i < field.size(); ++i) {
        const int d = DigitValue(field[i], n.Hexadecimal);
        if (d < 0) break;
        if (n.Magnitude < NumberCap) n.Magnitude = n.Magnitude * base + d;
        ++n.Digits;
    }
    n.Whole = n.Digits > 0 && i == field.size();
    return n;
}

}  // namespace

std::int64_t ReadNumber(std::string_view field) {
    const ParsedNumber n = ParseNumber(field);
    return n.Negative && n.Whole ? -n.Magnitude : n.Magnitude;
}

bool ReadWholeInteger(std::string_view field, std::int32_t& value) {
    const ParsedNumber n = ParseNumber(field);
    if (!n.Whole) return false;
    const std::int64_t v = n.Negative ? -n.Magnitude : n.Magnitude;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

int RunCommandLoop(std::FILE* in, std::FILE* out) { return RunCommandLoop(in, out, LoopHooks{}); }

int RunCommandLoop(std::FILE* in, std::FILE* out, const LoopHooks& hooks) {
    BoardReady = false;
    ShowDetail = false;
    Output = out;
    Hooks = hooks;
    ResetSettings();
    if (Hooks.Begin) Hooks.Begin();

    std::string_view line;
    while (ReadLine(in, line)) {
        // Command word up to the first blank; the arguments after it.
        // A line without a blank is its own argument text.
        std::string_view word = line;
        std::string_view args = line;
        const std::size_t blank = line.find(' ');
        if (blank != std::string_view::npos) {
            word = line.substr(0, blank);
            args = line.substr(blank + 1);
        }

        // Commands that act on the position need a board; BOARD reads its
        // block first and refuses after DONE.
        const bool needsBoard = word == "TURN" || word == "BEGIN" || word == "PLAY" ||
                                word == "TAKEBACK" || word == "RESTART";
        if (needsBoard && !BoardReady) {
            Reply(NoBoard);
            continue;
        }

        // Whole-word match, in the protocol's order.
        if (word == "BOARD") {
            if (!RunBoardBlock(in)) break;
        } else if (word == "INFO") {
            RunInfo(args);
        } else if (word == "START") {
            const std::int64_t n = ReadNumber(args);
            if (n < MinBoardSize || n > MaxBoardSize) {
                Reply("ERROR The board must be 5x5 .. 20x20");
            } else {
                SetupBoard(static_cast<std::uint16_t>(n + 2));
                BoardReady = true;
                Reply("OK");
            }
        } else if (word == "TURN") {
            std::uint16_t s = 0;
            if (ReadFreePoint(args, s)) {
                PlaceOn(s, CellOpp);
                AnswerMove();
            }
        } else if (word == "BEGIN") {
            AnswerMove();
        } else if (word == "PLAY") {
            std::uint16_t s = 0;
            if (ReadFreePoint(args, s)) {
                PlaceOn(s, CellOwn);
                Reply(args);
            }
        } else if (word == "TAKEBACK") {
            if (MoveCount == 0) {
                Reply("ERROR There is no stone to take back");
            } else {
                TakeBackStone();
                Reply("OK");
            }
        } else if (word == "RESTART") {
            ResetGame();
            Reply("OK");
        } else if (word == "END") {
            Reply("MESSAGE See you in hell!");
            break;
        } else if (word == "ABOUT") {
            Reply(Hooks.About.empty() ? AboutText : Hooks.About);
        } else {
            Reply("UNKNOWN");
        }
    }
    // End of input ends the engine as END does.
    std::fflush(out);
    return 0;
}

}  // namespace quarn
