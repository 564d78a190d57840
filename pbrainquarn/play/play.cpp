#include "pbrainquarn/play/play.h"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "UTypes/settings.h"
#include "UTypes/types.h"
#include "pbrainquarn/play/boardview.h"
#include "pbrainquarn/play/grid.h"
#include "pbrainquarn/play/movetext.h"
#include "pbrainquarn/play/options.h"
#include "pbrainquarn/play/referee.h"
#include "pbrainquarn/play/terminal.h"
#include "vuzir/board.h"
#include "vuzir/search.h"

namespace quarn {

namespace {

constexpr const char* CommandHelp =
    "Type a point to play there: h8 (column letter, row number from 1 at the top) or\n"
    "7,7 (column and row counted from 0, as the brain protocol writes them).\n"
    "  undo             take back your last move and Quarn's answer\n"
    "  hint             show the move Quarn would play in your place\n"
    "  new [options]    a new game, the options changing what they name:\n"
    "%s"
    "  help             this text\n"
    "  quit             leave (so does the end of input, Ctrl-D)\n";

// One game and its settings. The engine's board follows the same stones:
// Quarn's are CellOwn, the person's CellOpp.
struct Game {
    std::FILE* In = nullptr;
    std::FILE* Out = nullptr;
    bool Colour = false;
    // Input from a script rather than a terminal: each prompt is a line of
    // its own and each line read is shown after it as "> line", so that the
    // output reads as a transcript and a script can wait for the prompt.
    bool Echo = false;

    int Size = DefaultPlaySize;
    bool QuarnFirst = false;
    int ThinkMs = DefaultThinkMs;

    Grid Stones;
    std::vector<Point> Moves;  // in the order played; the first player's are the even entries
    bool Over = false;
};

void Say(const Game& g, const std::string& text) {
    std::fputs(text.c_str(), g.Out);
    std::fflush(g.Out);
}

// A question ends with ':'; on a terminal the answer follows on its line.
void Prompt(const Game& g, const std::string& question) {
    Say(g, question + (g.Echo ? "\n" : " "));
}

// One line of input without its line end; false at end of input.
bool ReadLine(Game& g, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::getc(g.In)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Ctrl-Z on a Windows console whose input is read in binary mode.
    if (line == "\x1a") return false;
    if (g.Echo) Say(g, "> " + line + "\n");
    return true;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}

std::string Named(Point p) { return PointName(p) + " (" + PointNumbers(p) + ")"; }

bool QuarnToMove(const Game& g) { return (g.Moves.size() % 2 == 0) == g.QuarnFirst; }

std::uint8_t CodeOf(const Game& g, std::size_t moveIndex) {
    return (moveIndex % 2 == 0) == g.QuarnFirst ? CellOwn : CellOpp;
}

void Draw(const Game& g) {
    std::optional<Point> last;
    if (!g.Moves.empty()) last = g.Moves.back();
    Say(g, DrawBoard(g.Stones, last, g.Colour));
}

void Place(Game& g, Point p, std::uint8_t code) {
    PlaceStone(static_cast<std::uint16_t>(p.X + 1), static_cast<std::uint16_t>(p.Y + 1), code);
    g.Stones.Set(p, code);
    g.Moves.push_back(p);
}

void TakeBack(Game& g) {
    TakeBackStone();
    g.Stones.Set(g.Moves.back(), CellEmpty);
    g.Moves.pop_back();
}

// After a stone at p: announces five in a row or a full board, and ends the game.
void Referee(Game& g, Point p) {
    if (const auto five = FiveThrough(g.Stones, p)) {
        const bool quarn = g.Stones.At(p) == CellOwn;
        Say(g, "Five in a row from " + PointName(five->From) + " to " + PointName(five->To) +
                   (quarn ? ": Quarn wins.\n" : ": you win!\n"));
        g.Over = true;
    } else if (GridFull(g.Stones)) {
        Say(g, "The board is full: a draw.\n");
        g.Over = true;
    }
}

// Quarn's choice for its own stones on the engine's board, 0-based; nothing
// if the search gave no empty point of the board.
std::optional<Point> Search(const Game& g) {
    TimeoutTurn = g.ThinkMs;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    ChooseMove(x, y);
    const Point p{x - 1, y - 1};
    if (!g.Stones.Contains(p) || g.Stones.At(p) != CellEmpty) return std::nullopt;
    return p;
}

void QuarnMoves(Game& g) {
    Say(g, "Quarn is thinking...\n");
    const auto p = Search(g);
    if (!p) {
        Say(g, "Quarn found no move; the game ends here.\n");
        g.Over = true;
        return;
    }
    Place(g, *p, CellOwn);
    Draw(g);
    Say(g, "Quarn played " + Named(*p) + ".\n");
    Referee(g, *p);
}

// Puts the game's stones on the engine's board afresh, in the order played;
// swapped gives each stone the other colour.
void Replay(const Game& g, bool swapped) {
    ResetGame();
    for (std::size_t i = 0; i < g.Moves.size(); ++i) {
        const Point p = g.Moves[i];
        const std::uint8_t code = CodeOf(g, i);
        const std::uint8_t other = code == CellOwn ? CellOpp : CellOwn;
        PlaceStone(static_cast<std::uint16_t>(p.X + 1), static_cast<std::uint16_t>(p.Y + 1),
                   swapped ? other : code);
    }
}

// The engine searches only for its own colour, so the hint searches the
// position with the colours swapped and then puts the game back.
void ShowHint(Game& g) {
    if (g.Over) {
        Say(g, "The game is over: no hint. Type new, undo or quit.\n");
        return;
    }
    Say(g, "Quarn is thinking for you...\n");
    Replay(g, true);
    const auto hint = Search(g);
    Replay(g, false);
    if (hint)
        Say(g, "Hint: " + Named(*hint) + ".\n");
    else
        Say(g, "No hint: Quarn found no move.\n");
}

void Undo(Game& g) {
    std::size_t personStones = 0;
    for (std::size_t i = 0; i < g.Moves.size(); ++i) personStones += CodeOf(g, i) == CellOpp;
    if (personStones == 0) {
        Say(g, "Nothing to undo: you have not played yet.\n");
        return;
    }
    // Quarn's answer (none if your move ended the game), then your move.
    std::string taken;
    while (CodeOf(g, g.Moves.size() - 1) == CellOwn) {
        taken = " and Quarn's " + PointName(g.Moves.back());
        TakeBack(g);
    }
    taken = "Took back your " + PointName(g.Moves.back()) + taken + ".\n";
    TakeBack(g);
    g.Over = false;
    Draw(g);
    Say(g, taken);
}

void StartGame(Game& g) {
    SetupBoard(static_cast<std::uint16_t>(g.Size + 2));
    g.Stones = Grid{};
    g.Stones.Size = g.Size;
    g.Moves.clear();
    g.Over = false;
    Say(g, "New game on " + std::to_string(g.Size) + "x" + std::to_string(g.Size) +
               ": you play X, Quarn plays O; " + (g.QuarnFirst ? "Quarn" : "you") +
               " first. Quarn thinks up to " + std::to_string(g.ThinkMs) +
               " ms a move. Type help for the commands.\n");
    if (!g.QuarnFirst) Draw(g);
}

void TryMove(Game& g, std::string_view text) {
    const auto p = ReadPoint(text);
    if (!p) {
        Say(g, Quoted(text) +
                   " is neither a move nor a command. Type a point such as h8 or 7,7, or help.\n");
        return;
    }
    if (g.Over) {
        Say(g, "The game is over. Type new for another game, undo to take back, or quit.\n");
        return;
    }
    if (!g.Stones.Contains(*p)) {
        const int n = g.Size;
        Say(g, Quoted(text) + " is off the board: columns a to " +
                   std::string(1, static_cast<char>('a' + n - 1)) + ", rows 1 to " +
                   std::to_string(n) + " (or 0,0 to " + std::to_string(n - 1) + "," +
                   std::to_string(n - 1) + ").\n");
        return;
    }
    if (g.Stones.At(*p) != CellEmpty) {
        Say(g, Named(*p) + " is already taken. Choose an empty point.\n");
        return;
    }
    Place(g, *p, CellOpp);
    Draw(g);
    Say(g, "You played " + Named(*p) + ".\n");
    Referee(g, *p);
}

void ShowHelp(const Game& g) {
    char text[2048];
    std::snprintf(text, sizeof text, CommandHelp, PlayOptionsHelp);
    Say(g, text);
}

// Applies a `new` command's options to the settings; false with a message
// when they are bad, and the game goes on unchanged.
bool ApplyOptions(Game& g, const std::vector<std::string_view>& words) {
    PlayOptions options;
    std::string error;
    if (!ReadPlayOptions(words, options, error)) {
        Say(g, "Not a new game: " + error + ".\n");
        return false;
    }
    if (options.Help) {
        ShowHelp(g);
        return false;
    }
    g.Size = options.Size.value_or(g.Size);
    g.QuarnFirst = options.QuarnFirst.value_or(g.QuarnFirst);
    g.ThinkMs = options.ThinkMs.value_or(g.ThinkMs);
    if (options.NoColour) g.Colour = false;
    return true;
}

// Asks for one setting on the terminal until the answer reads; an empty
// answer takes the default. False at end of input.
template <typename T, typename Reader>
bool Ask(Game& g, const char* question, const char* retry, Reader read, T fallback, T& value) {
    for (;;) {
        Prompt(g, question);
        std::string line;
        if (!ReadLine(g, line)) return false;
        const auto words = Words(line);
        if (words.empty()) {
            value = fallback;
            return true;
        }
        if (words.size() == 1) {
            if (const auto v = read(words[0])) {
                value = *v;
                return true;
            }
        }
        Say(g, retry);
    }
}

bool AskMissing(Game& g, const PlayOptions& options) {
    if (!options.Size &&
        !Ask(g, "Board size, 5 to 20 [15]:", "Please give a number from 5 to 20.\n", ReadBoardSize,
             DefaultPlaySize, g.Size))
        return false;
    if (!options.QuarnFirst &&
        !Ask(g, "Who moves first, human or quarn? [human]:", "Please answer human or quarn.\n",
             ReadQuarnFirst, false, g.QuarnFirst))
        return false;
    if (!options.ThinkMs && !Ask(g, "Quarn's thinking time a move in ms [1000]:",
                                 "Please give a number of milliseconds from 0 to 600000.\n",
                                 ReadThinkMs, DefaultThinkMs, g.ThinkMs))
        return false;
    return true;
}

}  // namespace

int RunPlay(int argc, char** argv, std::FILE* in, std::FILE* out) {
    const std::vector<std::string_view> args(argv, argv + argc);
    PlayOptions options;
    std::string error;
    if (!ReadPlayOptions(args, options, error)) {
        std::fprintf(stderr, "play: %s\nTry 'pbrain-quarn play --help'.\n", error.c_str());
        return 2;
    }
    if (options.Help) {
        std::fprintf(out, "usage: pbrain-quarn play [options]\nPlay Quarn on this terminal.\n%s",
                     PlayOptionsHelp);
        return 0;
    }

    Game g;
    g.In = in;
    g.Out = out;
    g.Colour = !options.NoColour && TerminalHasColour(out);
    const bool interactive = IsTerminal(in);
    g.Echo = !interactive;
    g.Size = options.Size.value_or(DefaultPlaySize);
    g.QuarnFirst = options.QuarnFirst.value_or(false);
    g.ThinkMs = options.ThinkMs.value_or(DefaultThinkMs);
    ResetSettings();

    if (interactive) {
        Say(g, "Quarn, five in a row. Enter alone takes the default in brackets.\n");
        if (!AskMissing(g, options)) {
            Say(g, "\n");
            return 0;
        }
    }
    StartGame(g);
    for (;;) {
        if (!g.Over && QuarnToMove(g)) {
            QuarnMoves(g);
            continue;
        }
        Prompt(g, g.Over ? "Game over. new, undo or quit:" : "Your move:");
        std::string line;
        if (!ReadLine(g, line)) {
            if (!g.Echo) Say(g, "\n");  // the prompt's line on a terminal
            break;
        }
        const auto words = Words(line);
        if (words.empty()) continue;
        const std::string command = Lower(words[0]);
        if (command == "quit" || command == "exit") break;
        if (command == "help" || command == "?") {
            ShowHelp(g);
        } else if (command == "undo") {
            Undo(g);
        } else if (command == "hint") {
            ShowHint(g);
        } else if (command == "new") {
            if (ApplyOptions(g, std::vector<std::string_view>(words.begin() + 1, words.end())))
                StartGame(g);
        } else {
            TryMove(g, line);
        }
    }
    Say(g, "Bye.\n");
    return 0;
}

}  // namespace quarn
