// The command loop as a manager sees it: commands written to the real binary,
// replies read back. Every program built on the loop runs the same suite:
// pbrain-quarn-fixed, and pbrain-quarn-strong with a node budget, so move
// requests are quick and every reply depends only on the input. A move
// reply may be any empty point.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/engines.h"

namespace {

using quarntest::Engine;
using quarntest::EngineProcess;
using quarntest::FixedEngine;
using quarntest::StrongEngine;
using quarntest::With;

// The program under test and the name its ABOUT line gives.
struct Program {
    const char* Label;
    std::vector<std::string> (*Command)();
    std::vector<std::string> Args;
    const char* Name;
};
std::string AboutName = "quarn";

// name="<AboutName>", version="<digits and dots>...", author="...", country="..."
bool IsAboutLine(const std::string& line) {
    const std::string head = "name=\"" + AboutName + "\", version=\"";
    const std::size_t author = line.find("\", author=\"");
    const std::size_t country = line.find("\", country=\"");
    return line.rfind(head, 0) == 0 &&
           std::isdigit(static_cast<unsigned char>(line[head.size()])) &&
           author != std::string::npos && country != std::string::npos && author < country &&
           line.size() > country + 12 && line.back() == '"' &&
           line.find('"', country + 12) == line.size() - 1;
}
const std::string NoBoard = "ERROR No board yet: START must come first";
const std::string Outside = "ERROR The point is outside the board";
const std::string Occupied = "ERROR The point is already occupied";
const std::string BadSize = "ERROR The board must be 5x5 .. 20x20";
const std::string Farewell = "MESSAGE See you in hell!";

enum class Expect {
    Reply,    // exactly the given line
    Nothing,  // no reply: the next step's reply must come next
    Move,     // a point of the board that was empty
    About,    // the ABOUT line
};

// One command (a BOARD block is one step of several lines). "{move}" in the
// text stands for the engine's last move as x,y.
struct Step {
    std::string Send;
    Expect Kind;
    std::string Reply = {};
};

Step Says(std::string send, std::string reply) {
    return {std::move(send), Expect::Reply, std::move(reply)};
}
Step Silent(std::string send) { return {std::move(send), Expect::Nothing}; }
Step Moves(std::string send) { return {std::move(send), Expect::Move}; }

// What the manager knows of the game: the board size and the stones in the
// order placed. It follows only commands whose arguments are plain x,y.
struct Game {
    int Size = 0;
    std::vector<std::pair<int, int>> Stones;
    bool Known = false;  // false after a command the model does not follow

    bool Occupied(int x, int y) const {
        for (const auto& s : Stones)
            if (s.first == x && s.second == y) return true;
        return false;
    }
};

std::optional<std::pair<int, int>> ParsePoint(const std::string& text) {
    int x = 0;
    int y = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d,%d%c", &x, &y, &rest) != 2) return std::nullopt;
    return std::make_pair(x, y);
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Follows an accepted command; the engine's move (if any) is added by the caller.
void Follow(Game& game, const std::string& send, const std::string& reply) {
    if (reply.rfind("ERROR", 0) == 0 || reply == "UNKNOWN") return;
    const std::string line = Upper(send);
    const std::size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    const std::string args = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (word == "START") {
        game = {std::atoi(args.c_str()), {}, true};
    } else if (word == "RESTART") {
        game.Stones.clear();
        game.Known = game.Size > 0;
    } else if (word == "TURN" || word == "PLAY") {
        const auto p = ParsePoint(args);
        if (p)
            game.Stones.push_back(*p);
        else
            game.Known = false;
    } else if (word == "TAKEBACK") {
        if (!game.Stones.empty()) game.Stones.pop_back();
    } else if (word.rfind("BOARD", 0) == 0) {
        game.Stones.clear();
        std::size_t at = line.find('\n');
        while (at != std::string::npos) {
            const std::size_t next = line.find('\n', at + 1);
            const std::string row = line.substr(at + 1, next - at - 1);
            at = next;
            int x = 0;
            int y = 0;
            int c = 0;
            if (std::sscanf(row.c_str(), "%d,%d,%d", &x, &y, &c) == 3)
                game.Stones.emplace_back(x, y);
        }
    }
}

std::string Substitute(std::string text, const std::string& move) {
    for (std::size_t at; (at = text.find("{move}")) != std::string::npos;)
        text.replace(at, 6, move);
    return text;
}

// Plays the steps in order on one engine and checks every reply.
void RunSteps(EngineProcess& engine, const std::vector<Step>& steps) {
    Game game;
    std::string lastMove = "?";
    for (const Step& step : steps) {
        const std::string send = Substitute(step.Send, lastMove);
        SCOPED_TRACE("sent: " + send);
        ASSERT_TRUE(engine.Send(send));
        if (step.Kind == Expect::Nothing) continue;
        const std::optional<std::string> reply = engine.ReadLine();
        ASSERT_TRUE(reply.has_value()) << "no reply";
        switch (step.Kind) {
            case Expect::Reply:
                EXPECT_EQ(*reply, Substitute(step.Reply, lastMove));
                Follow(game, send, *reply);
                break;
            case Expect::About:
                EXPECT_TRUE(IsAboutLine(*reply)) << *reply;
                break;
            case Expect::Move: {
                Follow(game, send, "OK");
                const auto point = ParsePoint(*reply);
                ASSERT_TRUE(point.has_value()) << "not a move: " << *reply;
                EXPECT_GE(point->first, 0);
                EXPECT_GE(point->second, 0);
                EXPECT_LT(point->first, game.Size);
                EXPECT_LT(point->second, game.Size);
                if (game.Known) {
                    EXPECT_FALSE(game.Occupied(point->first, point->second)) << *reply;
                }
                game.Stones.push_back(*point);
                lastMove = *reply;
                break;
            }
            case Expect::Nothing:
                break;
        }
    }
    EXPECT_TRUE(engine.Silent(100)) << "unexpected output after the last step";
    EXPECT_EQ(engine.BareLineEnds(), 0) << "replies must end with CR LF";
}

class CommandLoop : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override { AboutName = GetParam().Name; }
    void TearDown() override { AboutName = "quarn"; }
};

// Every refusal and every edge of the loop, as one manager session.
TEST_P(CommandLoop, RepliesLineByLine) {
    EngineProcess engine(With(GetParam().Command(), GetParam().Args));
    ASSERT_TRUE(engine.Started());
    const std::vector<Step> steps = {
        {"ABOUT", Expect::About},
        {"about", Expect::About},
        // Nothing that needs a board works before START; a BOARD block is read
        // to its DONE and answered once.
        Says("TURN 7,7", NoBoard),
        Says("BEGIN", NoBoard),
        Says("PLAY 1,1", NoBoard),
        Says("TAKEBACK", NoBoard),
        Says("RESTART", NoBoard),
        Says("BOARD\n1,1,1\n2,2,2\nDONE", NoBoard),
        // INFO never answers, except to say that a known value is no integer.
        Silent("INFO timeout_turn 5000"),
        Silent("INFO rule 1"),
        Silent("INFO folder C:\\x"),
        Silent("INFO TIMEOUT_TURN"),
        Silent("INFO time_left -1"),
        Silent("INFO timeout_match $FFFF"),
        Silent("INFO max_memory  0x7FFFFFFF"),
        Says("INFO timeout_turn 5x", "MESSAGE '5X' is not a valid integer value"),
        Says("INFO max_memory 2147483648", "MESSAGE '2147483648' is not a valid integer value"),
        Says("INFO time_left ", "MESSAGE '' is not a valid integer value"),
        Says("INFO timeout_turn 100 ", "MESSAGE '100 ' is not a valid integer value"),
        Silent("INFO timeout_turn 100"),
        // Board sizes.
        Says("START 4", BadSize),
        Says("START 21", BadSize),
        Says("START", BadSize),
        Says("START 4294967301", BadSize),
        Says("TURN 1,1", NoBoard),
        Says("START 5", "OK"),
        Says("START 20", "OK"),
        Says("START $f", "OK"),
        Says("start 15", "OK"),
        // A refused START leaves the game alone.
        Moves("TURN 7,7"),
        Says("START 4", BadSize),
        Says("TURN 7,7", Occupied),
        Says("TURN {move}", Occupied),
        Says("TURN 15,0", Outside),
        Says("TURN 0,15", Outside),
        Says("TURN -1,3", Outside),
        Says("TURN 0,65543", Outside),
        Says("PLAY 3,-1", Outside),
        Says("PLAY 7,7", Occupied),
        Moves("BEGIN"),
        Moves("turn 0,14"),
        // PLAY echoes its argument text; TAKEBACK removes the last stone
        // whatever its arguments say.
        Says("PLAY 3,4", "3,4"),
        Says("PLAY 14,14", "14,14"),
        Says("TAKEBACK 3,4", "OK"),
        Says("TURN 3,4", Occupied),
        Says("PLAY 14,14", "14,14"),
        // Fields are read up to the first character that is no digit.
        Says("play 0x5,$6", "0X5,$6"),
        Says("TURN 5,6", Occupied),
        Says("PLAY  -9a,+10", " -9A,+10"),
        Says("TURN 9,10", Occupied),
        Says("PLAY 2,2,9", "2,2,9"),
        Says("TURN 2,2", Occupied),
        // Whole words only; blanks and empty lines are no commands.
        Says("TURNX 1,1", "UNKNOWN"),
        Says("STARTS 15", "UNKNOWN"),
        Says(" START 15", "UNKNOWN"),
        Says("", "UNKNOWN"),
        Says("DONE", "UNKNOWN"),
        Says("HELLO", "UNKNOWN"),
        // TAKEBACK on an empty board, a move on a full one.
        Says("RESTART", "OK"),
        Says("TAKEBACK", "ERROR There is no stone to take back"),
        Moves("BEGIN"),
        Says("TAKEBACK", "OK"),
        Says("TAKEBACK", "ERROR There is no stone to take back"),
        Says("START 5", "OK"),
        Says("BOARD\n0,0,1\n1,0,2\n2,0,1\n3,0,2\n4,0,1\n"
             "0,1,2\n1,1,1\n2,1,2\n3,1,1\n4,1,2\n"
             "0,2,1\n1,2,2\n2,2,1\n3,2,2\n4,2,1\n"
             "0,3,2\n1,3,1\n2,3,2\n3,3,1\n4,3,2\n"
             "0,4,1\n1,4,2\n2,4,1\n3,4,2\nDONE",
             "4,4"),
        Says("BEGIN", "ERROR No empty point is left"),
        Says("TAKEBACK", "OK"),
        // The opponent's stone stays; only the answer is refused.
        Says("TURN 4,4", "ERROR No empty point is left"),
        Says("TURN 4,4", Occupied),
        {"ABOUT", Expect::About},
    };
    RunSteps(engine, steps);
    ASSERT_TRUE(engine.Send("END"));
    EXPECT_EQ(engine.ReadLine(), Farewell);
    EXPECT_EQ(engine.WaitExit(), 0);
}

// Counts the stones on the board by taking them all back.
int TakeBackAll(EngineProcess& engine) {
    for (int count = 0; count <= 400; ++count) {
        engine.Send("TAKEBACK");
        const auto reply = engine.ReadLine();
        if (reply != "OK") return reply == "ERROR There is no stone to take back" ? count : -1;
    }
    return -1;
}

// Managers that resend the whole position before every move, without RESTART:
// each block is the position, never stones on top of stones.
TEST_P(CommandLoop, BoardBlockIsTheWholePosition) {
    EngineProcess engine(With(GetParam().Command(), GetParam().Args));
    RunSteps(engine, {
                         Says("START 15", "OK"),
                         Moves("BOARD\n7,7,2\nDONE"),
                         Moves("BOARD\n7,7,2\n{move},1\n8,8,2\nDONE"),
                         Says("TURN 8,8", Occupied),
                         Says("TURN {move}", Occupied),
                     });
    EXPECT_EQ(TakeBackAll(engine), 4);

    // The same game resent twice, then with a stone more.
    RunSteps(engine, {
                         Says("START 15", "OK"),
                         Says("PLAY 1,1", "1,1"),
                         Says("PLAY 2,2", "2,2"),
                         Moves("BOARD\n1,1,1\n2,2,1\nDONE"),
                         Moves("BOARD\n1,1,1\n2,2,1\n{move},1\nDONE"),
                     });
    EXPECT_EQ(TakeBackAll(engine), 4);

    // A block in another order, or with another colour, is a new position:
    // only the listed stones and the engine's answer remain.
    RunSteps(engine, {
                         Says("START 15", "OK"),
                         Says("PLAY 1,1", "1,1"),
                         Says("PLAY 2,2", "2,2"),
                         Says("PLAY 3,3", "3,3"),
                         Moves("BOARD\n2,2,1\n1,1,1\nDONE"),
                     });
    EXPECT_EQ(TakeBackAll(engine), 3);
    RunSteps(engine, {
                         Says("START 15", "OK"),
                         Says("PLAY 1,1", "1,1"),
                         Says("PLAY 2,2", "2,2"),
                         Moves("BOARD\n1,1,2\nDONE"),
                         Says("TURN 1,1", Occupied),
                     });
    EXPECT_EQ(TakeBackAll(engine), 2);

    // After RESTART a block lists the whole new game, as on a fresh board.
    RunSteps(engine, {
                         Says("START 15", "OK"),
                         Moves("BEGIN"),
                         Says("RESTART", "OK"),
                         Moves("BOARD\n7,7,1\n7,8,2\ndone"),
                         Says("TURN 7,7", Occupied),
                         Says("TURN 7,8", Occupied),
                     });
    EXPECT_EQ(TakeBackAll(engine), 3);
    engine.Send("END");
    EXPECT_EQ(engine.ReadLine(), Farewell);
    EXPECT_EQ(engine.WaitExit(), 0);
}

// A faulty block is refused after its DONE, with one reply and the position
// exactly as before it.
TEST_P(CommandLoop, FaultyBoardBlockChangesNothing) {
    struct Case {
        const char* Block;
        const char* Reply;
    };
    const Case cases[] = {
        {"BOARD\n3,3,1\n15,3,2\nDONE", "ERROR BOARD line 2 is outside the board"},
        {"BOARD\n3,3,1\n-1,3,2\nDONE", "ERROR BOARD line 2 is outside the board"},
        {"BOARD\n3,3,1\n3,15,2\nDONE", "ERROR BOARD line 2 is outside the board"},
        {"BOARD\n3,3,1\n4,4,2\n3,3,2\nDONE", "ERROR BOARD line 3 repeats a point"},
        {"BOARD\n3,3,3\nDONE", "ERROR BOARD line 1 has a colour other than 1 or 2"},
        {"BOARD\n3,3,0\nDONE", "ERROR BOARD line 1 has a colour other than 1 or 2"},
        {"BOARD\n3,3\nDONE", "ERROR BOARD line 1 has a colour other than 1 or 2"},
        {"BOARD\n\nDONE", "ERROR BOARD line 1 has a colour other than 1 or 2"},
        {"BOARD\n1,1,1\n2,2,1\nX\n20,20,9\nDONE",
         "ERROR BOARD line 3 has a colour other than 1 or 2"},
    };
    EngineProcess engine(With(GetParam().Command(), GetParam().Args));
    for (const Case& c : cases) {
        RunSteps(engine, {
                             Says("START 15", "OK"),
                             Moves("BOARD\n7,7,2\nDONE"),
                             Says(c.Block, c.Reply),
                             Says("TURN 7,7", Occupied),
                             Says("PLAY 3,3", "3,3"),
                             Says("TAKEBACK", "OK"),
                         });
        EXPECT_EQ(TakeBackAll(engine), 2) << c.Block;
    }
}

TEST_P(CommandLoop, LongLinesAreCutAfterNinetyCharacters) {
    EngineProcess engine(With(GetParam().Command(), GetParam().Args));
    const std::string pad(82, ' ');
    RunSteps(engine,
             {
                 Says("START 15", "OK"),
                 // 90 characters kept; what follows is no second command.
                 Says("PLAY 3,4" + pad + "ABOUT", "3,4" + pad),
                 Says("PLAY 5,6" + pad, "5,6" + pad),
                 Says("TAKEBACK " + std::string(81, 'x') + "TAKEBACK", "OK"),
                 Says("TURN 3,4", Occupied),
                 Says("PLAY 5,6", "5,6"),
                 Says(std::string(1000000, 'A'), "UNKNOWN"),
                 Says("START 15" + std::string(100000, '9'), BadSize),
                 {"ABOUT" + std::string(200000, 'B'), Expect::Reply, "UNKNOWN"},
                 // CR LF line ends, also right at the cut.
                 {"ABOUT\r", Expect::About},
                 Says("PLAY 1,1\r", "1,1"),
                 Says("PLAY 2,2" + std::string(81, ' ') + "\r", "2,2" + std::string(81, ' ')),
                 Says("PLAY 8,8" + pad + "\r", "8,8" + pad),
             });
}

TEST_P(CommandLoop, BinaryGarbageNeitherCrashesNorHangs) {
    EngineProcess engine(With(GetParam().Command(), GetParam().Args));
    std::mt19937 random(20261212);
    std::string garbage(1 << 16, '\0');
    for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
    ASSERT_TRUE(engine.Send("START 15"));
    ASSERT_EQ(engine.ReadLine(), "OK");
    ASSERT_TRUE(engine.SendRaw(garbage));
    // Leave a BOARD block the garbage may have opened, then ask who is there.
    ASSERT_TRUE(engine.SendRaw("\nDONE\nABOUT\n"));
    bool answered = false;
    while (const auto reply = engine.ReadLine()) {
        if (IsAboutLine(*reply)) {
            answered = true;
            break;
        }
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(engine.BareLineEnds(), 0);
    engine.Send("END");
    EXPECT_EQ(engine.ReadLine(), Farewell);
    EXPECT_EQ(engine.WaitExit(), 0);
}

// Random commands with random arguments, many of them out of range: every
// reply must be one of the protocol's, and the engine must stay alive.
TEST_P(CommandLoop, RandomSessionStaysInStep) {
    EngineProcess engine(With(GetParam().Command(), GetParam().Args));
    std::mt19937 random(7);
    const char* words[] = {"TURN",    "PLAY",  "BEGIN", "TAKEBACK",
                           "RESTART", "START", "BOARD", "INFO TIMEOUT_TURN",
                           "ABOUT",   "DONE"};
    // Appends a separator and a number in -3..22: around and beyond 15x15.
    auto add = [&](std::string& line, char separator) {
        line += separator;
        line += std::to_string(static_cast<int>(random() % 26) - 3);
    };
    for (int i = 0; i < 300; ++i) {
        const std::string word = words[random() % std::size(words)];
        std::string line = word;
        if (word == "TURN" || word == "PLAY") {
            add(line, ' ');
            add(line, ',');
        }
        if (word == "START") add(line, ' ');
        if (word == "INFO TIMEOUT_TURN") {
            add(line, ' ');
            ASSERT_TRUE(engine.Send(line));
            continue;
        }
        if (word == "BOARD") {
            for (int k = static_cast<int>(random() % 4); k > 0; --k) {
                add(line, '\n');
                add(line, ',');
                line += ',';
                line += static_cast<char>('0' + random() % 4);
            }
            line += "\nDONE";
        }
        SCOPED_TRACE(line);
        ASSERT_TRUE(engine.Send(line));
        const auto reply = engine.ReadLine();
        ASSERT_TRUE(reply.has_value());
        const bool allowed = *reply == "OK" || *reply == "UNKNOWN" ||
                             reply->rfind("ERROR ", 0) == 0 || IsAboutLine(*reply) ||
                             ParsePoint(*reply).has_value();
        EXPECT_TRUE(allowed) << *reply;
    }
    EXPECT_TRUE(engine.Silent(100));
    engine.Send("END");
    EXPECT_EQ(engine.ReadLine(), Farewell);
    EXPECT_EQ(engine.WaitExit(), 0);
}

TEST_P(CommandLoop, EndAndEndOfInputExitWithZero) {
    {
        EngineProcess engine(With(GetParam().Command(), GetParam().Args));
        engine.Send("END\nABOUT");  // nothing after END is read
        EXPECT_EQ(engine.ReadLine(), Farewell);
        EXPECT_EQ(engine.WaitExit(), 0);
        EXPECT_EQ(engine.ReadLine(), std::nullopt);
    }
    {
        EngineProcess engine(With(GetParam().Command(), GetParam().Args));
        engine.Send("START 15");
        EXPECT_EQ(engine.ReadLine(), "OK");
        engine.CloseInput();
        EXPECT_EQ(engine.WaitExit(), 0);
        EXPECT_EQ(engine.ReadLine(), std::nullopt);
    }
    {
        // Input ends inside a BOARD block: no reply, no search.
        EngineProcess engine(With(GetParam().Command(), GetParam().Args));
        engine.Send("START 15\nBOARD\n7,7,1");
        EXPECT_EQ(engine.ReadLine(), "OK");
        engine.CloseInput();
        EXPECT_EQ(engine.WaitExit(), 0);
        EXPECT_EQ(engine.ReadLine(), std::nullopt);
    }
    {
        // A last line without its line end is still a command.
        EngineProcess engine(With(GetParam().Command(), GetParam().Args));
        engine.SendRaw("ABOUT");
        engine.CloseInput();
        const auto reply = engine.ReadLine();
        ASSERT_TRUE(reply.has_value());
        EXPECT_TRUE(IsAboutLine(*reply));
        EXPECT_EQ(engine.WaitExit(), 0);
    }
    {
        // A bad INFO value never ends the engine.
        EngineProcess engine(With(GetParam().Command(), GetParam().Args));
        engine.Send("INFO TIMEOUT_TURN abc\nINFO TIME_LEFT 99999999999\nRESTART");
        EXPECT_EQ(engine.ReadLine(), "MESSAGE 'ABC' is not a valid integer value");
        EXPECT_EQ(engine.ReadLine(), "MESSAGE '99999999999' is not a valid integer value");
        EXPECT_EQ(engine.ReadLine(), NoBoard);
        engine.CloseInput();
        EXPECT_EQ(engine.WaitExit(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CommandLoop,
    ::testing::Values(Program{"Quarn", FixedEngine, {}, "quarn"},
                      Program{"Strong", StrongEngine, {"fixed", "2000"}, "quarn-strong"}),
    [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.Label); });

// The release engines, with their clocks, answer within a short turn.
class TimedEngine : public CommandLoop {};

TEST_P(TimedEngine, Plays) {
    EngineProcess engine(With(GetParam().Command(), GetParam().Args));
    RunSteps(engine, {
                         {"ABOUT", Expect::About},
                         Silent("INFO timeout_turn 300"),
                         Silent("INFO timeout_match 60000"),
                         Silent("INFO time_left 60000"),
                         Says("START 15", "OK"),
                         Moves("BEGIN"),
                         Moves("TURN 7,8"),
                         Says("TURN {move}", Occupied),
                     });
    engine.Send("END");
    EXPECT_EQ(engine.ReadLine(), Farewell);
    EXPECT_EQ(engine.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, TimedEngine,
                         ::testing::Values(Program{"Quarn", Engine, {}, "quarn"},
                                           Program{"Strong", StrongEngine, {}, "quarn-strong"}),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.Label);
                         });

}  // namespace
