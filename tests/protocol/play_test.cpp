// `pbrain-quarn play` as a person's script drives it: lines into its standard
// input, its transcript read back up to each prompt. Quarn thinks 0 ms, so
// its replies depend on the position alone. Every game is followed by the
// test's own model of the stones: the board drawn after each move, the
// announcements and the prompts must agree with it.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/engine_process.h"

namespace {

using quarntest::EngineProcess;

const std::string YourMove = "Your move:";
const std::string GameOver = "Game over. new, undo or quit:";

using Point = std::pair<int, int>;  // 0-based column, row

std::string Name(Point p) {
    return std::string(1, static_cast<char>('a' + p.first)) + std::to_string(p.second + 1);
}

// The game as the test sees it: 'X' the person, 'O' Quarn.
struct Model {
    explicit Model(int size) : Size(size) {}

    int Size;
    std::map<Point, char> Stones;
    std::vector<Point> Order;

    char At(Point p) const {
        const auto it = Stones.find(p);
        return it == Stones.end() ? '.' : it->second;
    }
    bool Contains(Point p) const {
        return p.first >= 0 && p.second >= 0 && p.first < Size && p.second < Size;
    }
    // Length of the longest line of one colour through p.
    int LongestThrough(Point p) const {
        const char c = At(p);
        int longest = 0;
        const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (const auto& d : steps) {
            int length = 1;
            for (int sign = -1; sign <= 1; sign += 2)
                for (Point q{p.first + sign * d[0], p.second + sign * d[1]};
                     Contains(q) && At(q) == c; q = {q.first + sign * d[0], q.second + sign * d[1]})
                    ++length;
            longest = std::max(longest, length);
        }
        return longest;
    }
    bool Full() const { return static_cast<int>(Stones.size()) == Size * Size; }
};

// "You played h8 (7,7)." or "Quarn played h8 (7,7).": the stone and its colour.
std::optional<std::pair<char, Point>> PlayedLine(const std::string& line) {
    int x = -1;
    int y = -1;
    char name[8];
    if (std::sscanf(line.c_str(), "You played %7s (%d,%d).", name, &x, &y) == 3)
        return std::make_pair('X', Point{x, y});
    if (std::sscanf(line.c_str(), "Quarn played %7s (%d,%d).", name, &x, &y) == 3)
        return std::make_pair('O', Point{x, y});
    return std::nullopt;
}

// "Hint: h8 (7,7)."
std::optional<Point> HintLine(const std::string& line) {
    int x = -1;
    int y = -1;
    char name[8];
    if (std::sscanf(line.c_str(), "Hint: %7s (%d,%d).", name, &x, &y) == 3) return Point{x, y};
    return std::nullopt;
}

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// The column letters drawn above and below a board.
std::string Letters(int size) {
    std::string letters = "   ";
    for (int x = 0; x < size; ++x) letters += std::string(" ") + static_cast<char>('a' + x);
    return letters;
}

int CountBoards(const std::vector<std::string>& lines, int size) {
    const std::string letters = Letters(size);
    int headers = 0;
    for (const std::string& line : lines) headers += line == letters;
    return headers / 2;  // letters above and below each board
}

class PlaySession {
public:
    explicit PlaySession(std::vector<std::string> options) : engine_(Command(std::move(options))) {
        first_ = Read();
    }

    // Sends one line and returns what the program wrote up to its next prompt,
    // starting with the echo of the line.
    std::vector<std::string> Send(const std::string& line) {
        EXPECT_TRUE(engine_.Send(line)) << line;
        return Read();
    }

    // The prompt the output stopped at; empty once the program has ended.
    const std::string& Prompt() const { return prompt_; }
    // What the program wrote before its first prompt.
    const std::vector<std::string>& First() const { return first_; }
    EngineProcess& Engine() { return engine_; }

    // Everything read so far, for failure messages.
    std::string Transcript() const {
        std::string text;
        for (const std::string& line : transcript_) text += line + "\n";
        return text;
    }

private:
    static std::vector<std::string> Command(std::vector<std::string> options) {
        std::vector<std::string> command = {QUARN_ENGINE_PATH, "play"};
        command.insert(command.end(), options.begin(), options.end());
        return command;
    }

    std::vector<std::string> Read() {
        std::vector<std::string> lines;
        prompt_.clear();
        while (const auto line = engine_.ReadLine()) {
            transcript_.push_back(*line);
            if (*line == YourMove || *line == GameOver) {
                prompt_ = *line;
                break;
            }
            lines.push_back(*line);
        }
        return lines;
    }

    EngineProcess engine_;
    std::string prompt_;
    std::vector<std::string> first_;
    std::vector<std::string> transcript_;
};

// Checks that the announced ends lie on one line of the winner's stones,
// five or more long, through the last move.
void ExpectFiveBetween(const Model& model, const std::string& ending) {
    char from[8];
    char to[8];
    ASSERT_EQ(std::sscanf(ending.c_str(), "Five in a row from %7[a-t0-9] to %7[a-t0-9]", from, to),
              2);
    const auto point = [](const char* name) {
        return Point{name[0] - 'a', std::atoi(name + 1) - 1};
    };
    const Point a = point(from);
    const Point b = point(to);
    const int dx = (b.first > a.first) - (b.first < a.first);
    const int dy = (b.second > a.second) - (b.second < a.second);
    const int length = std::max(std::abs(b.first - a.first), std::abs(b.second - a.second)) + 1;
    ASSERT_GE(length, 5);
    ASSERT_TRUE(dx == 0 || dy == 0 || std::abs(b.first - a.first) == std::abs(b.second - a.second));
    const char colour = model.At(model.Order.back());
    bool throughLast = false;
    for (int k = 0; k < length; ++k) {
        const Point q{a.first + k * dx, a.second + k * dy};
        EXPECT_EQ(model.At(q), colour) << Name(q);
        throughLast |= q == model.Order.back();
    }
    EXPECT_TRUE(throughLast);
}

// Follows one command's output against the model: every stone lands on an
// empty point and is drawn at once with the board equal to the model and
// the stone in brackets; five in a row and a full board are announced right
// after the stone that makes them, with the right winner and ends. Returns
// the announcement ("" while the game goes on).
std::string Follow(Model& model, const std::vector<std::string>& lines) {
    const std::string letters = Letters(model.Size);
    std::vector<std::string> board;  // the last board drawn, row lines only
    std::string ending;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << "colour written to a pipe";
        if (line == letters && i + model.Size + 1 < lines.size()) {
            board.assign(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                         lines.begin() + static_cast<std::ptrdiff_t>(i) + 1 + model.Size);
            i += model.Size + 1;
            continue;
        }
        if (const auto played = PlayedLine(line)) {
            EXPECT_EQ(ending, "") << "a move after the game ended";
            const Point p = played->second;
            EXPECT_TRUE(model.Contains(p) && model.At(p) == '.') << line;
            model.Stones[p] = played->first;
            model.Order.push_back(p);
            // The board drawn just before this line: the model, last move marked.
            EXPECT_EQ(static_cast<int>(board.size()), model.Size) << "no board before " << line;
            for (int y = 0; y < static_cast<int>(board.size()); ++y)
                for (int x = 0; x < model.Size; ++x) {
                    const std::size_t column = 4 + 2 * static_cast<std::size_t>(x);
                    if (column + 1 >= board[y].size()) {
                        ADD_FAILURE() << "short board row: " << board[y];
                        continue;
                    }
                    EXPECT_EQ(board[y][column], model.At({x, y})) << Name({x, y});
                    const bool last = Point{x, y} == p;
                    EXPECT_EQ(board[y][column - 1] == '[', last) << Name({x, y});
                    EXPECT_EQ(board[y][column + 1] == ']', last) << Name({x, y});
                }
            board.clear();
            const bool five = model.LongestThrough(p) >= 5;
            const bool full = model.Full();
            if (five || full) {
                EXPECT_LT(i + 1, lines.size()) << "no announcement after " << line;
                if (i + 1 < lines.size()) ending = lines[i + 1];
            }
            if (five) {
                const std::string winner = played->first == 'O' ? ": Quarn wins." : ": you win!";
                EXPECT_NE(ending.find(winner), std::string::npos) << ending;
                ExpectFiveBetween(model, ending);
            } else if (full) {
                EXPECT_EQ(ending, "The board is full: a draw.");
            }
            continue;
        }
        if (line.rfind("Five in a row", 0) == 0 || line.rfind("The board is full", 0) == 0) {
            EXPECT_EQ(line, ending) << "announced without a five or a full board";
        }
    }
    return ending;
}

// The person's points that never touch each other along any line (column
// minus twice the row is a multiple of five), nearest the corner a1 first:
// the person builds nothing and Quarn meets no resistance.
Point AwayMove(const Model& model) {
    for (int sum = 0; sum <= 2 * model.Size; ++sum)
        for (int y = 0; y <= sum; ++y) {
            const Point p{sum - y, y};
            if (model.Contains(p) && ((p.first - 2 * p.second) % 5 + 5) % 5 == 0 &&
                model.At(p) == '.')
                return p;
        }
    ADD_FAILURE() << "no free point left";
    return {0, 0};
}

// The first of the named points that is still empty.
std::string FirstFree(const Model& model, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (model.At({name[0] - 'a', std::atoi(name.c_str() + 1) - 1}) == '.') return name;
    ADD_FAILURE() << "every point taken";
    return names[0];
}

std::string Numbers(Point p) { return std::to_string(p.first) + "," + std::to_string(p.second); }

TEST(Play, QuarnWinsWhenThePersonPlaysAwayThenUndoReopensTheGame) {
    PlaySession s({"--size", "9", "--time-ms", "0"});
    ASSERT_EQ(s.Prompt(), YourMove) << s.Transcript();
    EXPECT_TRUE(Contains(s.First(), "New game on 9x9")) << s.Transcript();
    Model model{9};
    std::string ending;
    while (ending.empty() && s.Prompt() == YourMove && model.Stones.size() < 81)
        ending = Follow(model, s.Send(Numbers(AwayMove(model))));
    ASSERT_NE(ending.find("Quarn wins"), std::string::npos) << s.Transcript();
    EXPECT_EQ(s.Prompt(), GameOver) << s.Transcript();

    // Over: no more moves and no hint, but undo takes back Quarn's five and
    // the person's last move and the game goes on.
    EXPECT_TRUE(Contains(s.Send("i9"), "The game is over")) << s.Transcript();
    EXPECT_EQ(s.Prompt(), GameOver);
    EXPECT_TRUE(Contains(s.Send("hint"), "The game is over")) << s.Transcript();
    const Point five = model.Order.back();
    const Point person = model.Order[model.Order.size() - 2];
    const auto undone = s.Send("undo");
    EXPECT_TRUE(Contains(undone, "Took back your " + Name(person) + " and Quarn's " + Name(five)))
        << s.Transcript();
    EXPECT_EQ(CountBoards(undone, 9), 1);
    EXPECT_EQ(s.Prompt(), YourMove) << s.Transcript();
}

// The person plays Quarn's own hints, so Quarn plays itself with the person
// moving first: on one of the sizes the person wins, on one nobody gets five
// (at 0 ms each game is the same every time; more than one size keeps the
// test meaningful should the engine's play change). Each next size starts
// with `new`, which must give an empty board and keep the other settings.
void PlayHintsUntil(const std::vector<int>& sizes, const std::string& wanted) {
    PlaySession s({"--size", std::to_string(sizes[0]), "--time-ms", "0", "--first", "human"});
    bool seen = false;
    for (const int size : sizes) {
        if (size != sizes[0]) {
            const auto fresh = s.Send("new --size " + std::to_string(size));
            EXPECT_TRUE(Contains(fresh, "New game on " + std::to_string(size) + "x" +
                                            std::to_string(size) +
                                            ": you play X, Quarn plays O; "
                                            "you first. Quarn thinks up to 0 ms"))
                << s.Transcript();
            EXPECT_EQ(CountBoards(fresh, size), 1);
        }
        Model model{size};
        std::string ending;
        while (ending.empty() && s.Prompt() == YourMove) {
            const auto hintLines = s.Send("hint");
            // A hint names an empty point and changes nothing: no board, no stone.
            std::optional<Point> hint;
            for (const std::string& line : hintLines)
                if (!hint) hint = HintLine(line);
            ASSERT_TRUE(hint) << s.Transcript();
            EXPECT_TRUE(model.Contains(*hint) && model.At(*hint) == '.') << s.Transcript();
            EXPECT_EQ(CountBoards(hintLines, size), 0);
            ending = Follow(model, s.Send(Name(*hint)));
        }
        if (ending.find(wanted) != std::string::npos) {
            seen = true;
            break;
        }
    }
    EXPECT_TRUE(seen) << "no game ended with '" << wanted << "'\n" << s.Transcript();
}

TEST(Play, PersonWinsByPlayingTheHints) { PlayHintsUntil({9, 15, 11}, "you win!"); }

TEST(Play, FullBoardIsADraw) { PlayHintsUntil({5, 6, 7}, "draw"); }

TEST(Play, RefusesBadMovesAndAsksAgain) {
    PlaySession s({"--size", "9", "--time-ms", "0"});
    Model model{9};
    Follow(model, s.Send("E5"));
    ASSERT_EQ(model.Order.size(), 2u) << s.Transcript();
    const Point quarn = model.Order[1];
    struct Refusal {
        std::string Send;
        std::string Says;
    };
    const Refusal refusals[] = {
        {Name(quarn), Name(quarn) + " (" + Numbers(quarn) + ") is already taken"},
        {"4,4", "e5 (4,4) is already taken"},
        {"j1", "'j1' is off the board: columns a to i, rows 1 to 9 (or 0,0 to 8,8)"},
        {"a10", "'a10' is off the board"},
        {"9,0", "'9,0' is off the board"},
        {"-1,3", "'-1,3' is off the board"},
        {"hello", "'hello' is neither a move nor a command"},
        {"e 5", "'e 5' is neither a move nor a command"},
        {"\x01\xff", "is neither a move nor a command"},
    };
    for (const Refusal& r : refusals) {
        const auto lines = s.Send(r.Send);
        EXPECT_TRUE(Contains(lines, r.Says)) << r.Send << "\n" << s.Transcript();
        EXPECT_EQ(CountBoards(lines, 9), 0) << r.Send;
        EXPECT_EQ(s.Prompt(), YourMove) << r.Send;
    }
    // An empty line only asks again.
    EXPECT_EQ(s.Send(""), std::vector<std::string>{"> "});
    // Nothing refused reached the board: the next move is drawn on the model.
    EXPECT_EQ(Follow(model, s.Send("a1")), "");
    EXPECT_EQ(model.Order.size(), 4u) << s.Transcript();
    // A bad `new` changes nothing either.
    EXPECT_TRUE(Contains(s.Send("new --size 4"), "Not a new game")) << s.Transcript();
    EXPECT_EQ(Follow(model, s.Send("i9")), "");
    EXPECT_EQ(model.Order.size(), 6u) << s.Transcript();
}

TEST(Play, UndoTakesBackTheMoveAndTheAnswer) {
    PlaySession s({"--size", "9", "--time-ms", "0"});
    EXPECT_TRUE(Contains(s.Send("undo"), "Nothing to undo")) << s.Transcript();
    Model model{9};
    Follow(model, s.Send("e5"));
    Follow(model, s.Send("c3"));
    ASSERT_EQ(model.Order.size(), 4u) << s.Transcript();
    const Point answer = model.Order[3];
    const auto undone = s.Send("undo");
    EXPECT_TRUE(Contains(undone, "Took back your c3 and Quarn's " + Name(answer)))
        << s.Transcript();
    // The board drawn after the undo: the first two stones, Quarn's marked.
    Model before{9};
    before.Stones = {{model.Order[0], 'X'}, {model.Order[1], 'O'}};
    ASSERT_EQ(CountBoards(undone, 9), 1) << s.Transcript();
    std::size_t top = 0;
    while (top < undone.size() && undone[top].rfind("    a b", 0) != 0) ++top;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            ASSERT_LT(top + 1 + y, undone.size());
            const std::string& row = undone[top + 1 + y];
            EXPECT_EQ(row[4 + 2 * x], before.At({x, y})) << Name({x, y}) << "\n" << s.Transcript();
            const bool marked = Point{x, y} == model.Order[1];
            EXPECT_EQ(row[3 + 2 * x] == '[', marked) << Name({x, y});
        }

    // The engine forgot the stones too: from here on Quarn answers as in a
    // game that never had them, here and in a fresh session.
    model.Stones = before.Stones;
    model.Order.resize(2);
    const std::string second = FirstFree(model, {"g7", "c7", "g3"});
    Follow(model, s.Send(second));
    const std::string third = FirstFree(model, {"c3", "c7", "g3", "g7"});
    Follow(model, s.Send(third));
    EXPECT_TRUE(Contains(s.Send("undo"), "Took back your " + third)) << s.Transcript();
    EXPECT_TRUE(Contains(s.Send("undo"), "Took back your " + second)) << s.Transcript();
    EXPECT_TRUE(Contains(s.Send("undo"), "Took back your e5")) << s.Transcript();
    EXPECT_TRUE(Contains(s.Send("undo"), "Nothing to undo")) << s.Transcript();
    Model empty{9};
    Follow(empty, s.Send(third));

    PlaySession fresh({"--size", "9", "--time-ms", "0"});
    Model expected{9};
    for (const std::string& move : {std::string("e5"), second, third})
        Follow(expected, fresh.Send(move));
    EXPECT_EQ(model.Order, expected.Order) << s.Transcript() << fresh.Transcript();
    PlaySession fresh2({"--size", "9", "--time-ms", "0"});
    Model expected2{9};
    Follow(expected2, fresh2.Send(third));
    EXPECT_EQ(empty.Order, expected2.Order) << s.Transcript() << fresh2.Transcript();

    // Quarn's first stone is not the person's to take back.
    PlaySession q({"--size", "9", "--time-ms", "0", "--first", "quarn"});
    EXPECT_TRUE(Contains(q.First(), "Quarn played")) << q.Transcript();
    EXPECT_TRUE(Contains(q.Send("undo"), "Nothing to undo")) << q.Transcript();
}

TEST(Play, HintLeavesTheGameUnchanged) {
    // The same moves with and without a hint between them get the same answers.
    std::vector<Point> answers[2];
    for (int withHint = 0; withHint < 2; ++withHint) {
        PlaySession s({"--size", "9", "--time-ms", "0"});
        Model model{9};
        Follow(model, s.Send("e5"));
        if (withHint) {
            std::optional<Point> hint;
            for (const std::string& line : s.Send("hint"))
                if (!hint) hint = HintLine(line);
            ASSERT_TRUE(hint) << s.Transcript();
            EXPECT_EQ(model.At(*hint), '.') << s.Transcript();
        }
        Follow(model, s.Send("c3"));
        Follow(model, s.Send("g7"));
        ASSERT_EQ(model.Order.size(), 6u) << s.Transcript();
        answers[withHint] = {model.Order[1], model.Order[3], model.Order[5]};
    }
    EXPECT_EQ(answers[0], answers[1]);
}

TEST(Play, ThinksOnTheClockWhenGivenTime) {
    // Long enough for the timer to stop real searches (the first one keeps
    // 300 ms back, later ones 100 ms); only legality is checked, never time.
    PlaySession s({"--size", "15", "--time-ms", "400"});
    EXPECT_TRUE(Contains(s.First(), "Quarn thinks up to 400 ms a move.")) << s.Transcript();
    Model model{15};
    for (const char* move : {"h8", "h9", "g9"})
        if (s.Prompt() == YourMove) Follow(model, s.Send(FirstFree(model, {move, "a1", "o15"})));
    EXPECT_EQ(model.Order.size(), 6u) << s.Transcript();
}

TEST(Play, QuitAndEndOfInputLeaveWithStatusZero) {
    {
        PlaySession s({"--size", "9", "--time-ms", "0"});
        s.Send("e5");
        const auto lines = s.Send("quit");
        EXPECT_TRUE(Contains(lines, "Bye.")) << s.Transcript();
        EXPECT_EQ(s.Prompt(), "");
        EXPECT_EQ(s.Engine().WaitExit(), 0);
    }
    {
        PlaySession s({"--size", "9", "--time-ms", "0"});
        s.Send("e5");
        s.Engine().CloseInput();
        EXPECT_EQ(s.Engine().ReadLine(), "Bye.");
        EXPECT_EQ(s.Engine().WaitExit(), 0);
    }
}

TEST(Play, BadOptionExitsWithStatusTwo) {
    for (const char* option : {"--size=4", "--first=robot", "--time-ms=-5", "--colour"}) {
        EngineProcess engine(std::vector<std::string>{QUARN_ENGINE_PATH, "play", option});
        EXPECT_FALSE(engine.ReadLine()) << option;  // nothing on standard output
        EXPECT_EQ(engine.WaitExit(), 2) << option;
    }
}

// Runs `play` with its standard input and output on a pseudo-terminal, as a
// person's terminal would have them; writes input at once (the terminal
// hands it over line by line) and returns everything written until the
// program ends, with its exit status. env replaces TERM and NO_COLOR.
struct TerminalRun {
    std::string Out;
    int Status = -1;
};

TerminalRun RunOnTerminal(const std::vector<std::string>& options,
                          const std::vector<std::string>& env, const std::string& input) {
    TerminalRun run;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        if (master >= 0) ::close(master);
        return run;
    }
    const std::string slave = ::ptsname(master);
    std::vector<std::string> words = {QUARN_ENGINE_PATH, "play"};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = env;
    for (char** e = environ; *e; ++e) {
        const std::string_view v = *e;
        if (v.rfind("TERM=", 0) != 0 && v.rfind("NO_COLOR=", 0) != 0) variables.emplace_back(v);
    }
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, slave.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid > 0 && ::write(master, input.data(), input.size()) < 0) ADD_FAILURE() << "write";
    // The master reads until the program has closed the terminal (EIO).
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (pid <= 0 || ::poll(&p, 1, EngineProcess::DefaultTimeoutMs) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        run.Out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(master);
    if (pid > 0) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(EngineProcess::DefaultTimeoutMs);
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return run;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (WIFEXITED(status)) run.Status = WEXITSTATUS(status);
    }
    return run;
}

TEST(Play, ColourOnlyOnATerminalThatHasIt) {
    struct Case {
        std::vector<std::string> Env;
        std::vector<std::string> Extra;
        bool Colour;
    };
    const Case cases[] = {
        {{"TERM=xterm"}, {}, true},
        {{"TERM=xterm", "NO_COLOR="}, {}, true},
        {{"TERM=xterm", "NO_COLOR=1"}, {}, false},
        {{"TERM=xterm"}, {"--no-color"}, false},
        {{"TERM=dumb"}, {}, false},
        {{}, {}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> options = {"--size", "5", "--first", "human", "--time-ms", "0"};
        options.insert(options.end(), c.Extra.begin(), c.Extra.end());
        const TerminalRun run = RunOnTerminal(options, c.Env, "c3\nquit\n");
        std::string trace;
        for (const auto& w : c.Env) trace += w + " ";
        for (const auto& w : c.Extra) trace += w + " ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(run.Status, 0);
        EXPECT_NE(run.Out.find("Quarn played"), std::string::npos) << run.Out;
        EXPECT_EQ(run.Out.find('\x1b') != std::string::npos, c.Colour) << run.Out;
    }
}

TEST(Play, TerminalAsksForWhatTheOptionsLeaveOut) {
    // A bad answer is asked again; the size comes from the options.
    const TerminalRun run = RunOnTerminal({"--size", "7"}, {"TERM=dumb"}, "robot\nquarn\n\n\x04");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out.find("Board size"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Please answer human or quarn."), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("New game on 7x7: you play X, Quarn plays O; Quarn first. Quarn "
                           "thinks up to 1000 ms a move."),
              std::string::npos)
        << run.Out;
    // Ctrl-D at the move prompt leaves after Quarn's first move.
    EXPECT_NE(run.Out.find("Quarn played"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Bye."), std::string::npos) << run.Out;
}

}  // namespace
