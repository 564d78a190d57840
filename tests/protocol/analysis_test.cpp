// Analysis output through the real engine: after INFO SHOW_DETAIL 1 every move
// reply comes after exactly one MESSAGE line about its search, no other reply
// does, and lines stay within the protocol's 90 characters. Off by default
// and after INFO SHOW_DETAIL 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/engines.h"

namespace {

using quarntest::EngineProcess;

// "h8" for the protocol's "7,7".
std::string NameOf(const std::string& reply) {
    const std::size_t comma = reply.find(',');
    const int x = std::stoi(reply.substr(0, comma));
    const int y = std::stoi(reply.substr(comma + 1));
    char name[16];
    std::snprintf(name, sizeof name, "%c%d", 'a' + x, y + 1);
    return name;
}

bool IsMove(const std::string& line) {
    const std::size_t comma = line.find(',');
    return comma != std::string::npos && comma > 0 &&
           line.find_first_not_of("0123456789,") == std::string::npos;
}

// Sends each command (a BOARD block as one entry of several lines) and reads
// the lines up to its reply: the MESSAGE lines before it, then the reply.
struct Answer {
    std::vector<std::string> Messages;
    std::string Reply;
};
Answer Ask(EngineProcess& engine, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) EXPECT_TRUE(engine.Send(line));
    Answer a;
    for (;;) {
        const auto line = engine.ReadLine();
        if (!line) {
            ADD_FAILURE() << "no reply to " << lines.front();
            return a;
        }
        EXPECT_LE(line->size(), 90u) << *line;
        if (line->rfind("MESSAGE ", 0) != 0) {
            a.Reply = *line;
            return a;
        }
        a.Messages.push_back(*line);
    }
}

TEST(Analysis, OneMessageBeforeEveryMoveAndNoOtherReply) {
    EngineProcess engine(quarntest::FixedEngine());
    ASSERT_TRUE(engine.Started());
    engine.Send("INFO SHOW_DETAIL 1");
    const std::vector<std::vector<std::string>> session = {
        {"START 15"},
        {"BEGIN"},
        {"TURN 7,8"},
        {"PLAY 3,3"},
        {"TURN 7,8"},
        {"TURN 99,0"},
        {"TAKEBACK"},
        {"ABOUT"},
        {"TURN 0,0"},
        {"XYZZY"},
        {"BOARD", "2,2,2", "DONE"},
        {"RESTART"},
        {"BOARD", "DONE"},
        {"TURN 1,1"},
    };
    int moves = 0;
    for (const auto& command : session) {
        SCOPED_TRACE(command.front());
        const Answer a = Ask(engine, command);
        if (!IsMove(a.Reply) || command.front() == "PLAY 3,3") {
            EXPECT_TRUE(a.Messages.empty()) << a.Messages.front();
            continue;
        }
        ++moves;
        ASSERT_EQ(a.Messages.size(), 1u);
        const std::string& m = a.Messages.front();
        EXPECT_NE(m.find(" nodes "), std::string::npos) << m;
        EXPECT_NE(m.find(" ms "), std::string::npos) << m;
        const bool won = m.rfind("MESSAGE proven win (", 0) == 0;
        if (won) {
            EXPECT_NE(m.find("line: " + NameOf(a.Reply)), std::string::npos) << m;
        } else {
            EXPECT_NE(m.find(" pn "), std::string::npos) << m;
            EXPECT_NE(m.find(" dn "), std::string::npos) << m;
            EXPECT_NE(m.find("move " + NameOf(a.Reply) + ","), std::string::npos) << m;
        }
    }
    EXPECT_EQ(moves, 6);

    // Off again: the plain replies.
    engine.Send("INFO show_detail 0");
    const Answer a = Ask(engine, {"TURN 12,12"});
    EXPECT_TRUE(IsMove(a.Reply)) << a.Reply;
    EXPECT_TRUE(a.Messages.empty());
}

TEST(Analysis, OffByDefault) {
    EngineProcess engine(quarntest::FixedEngine());
    ASSERT_TRUE(engine.Started());
    for (const auto& command : std::vector<std::vector<std::string>>{
             {"INFO SHOW_DETAILS 1"}, {"START 10"}, {"BEGIN"}, {"TURN 2,2"}}) {
        if (command.front().rfind("INFO", 0) == 0) {
            engine.Send(command.front());
            continue;
        }
        const Answer a = Ask(engine, command);
        EXPECT_TRUE(a.Messages.empty()) << command.front() << ": " << a.Messages.front();
    }
}

// A win the search proves: the line starts with the move played, and a long
// candidate list is cut with "..." within the line limit.
TEST(Analysis, ProvenWinGivesItsLine) {
    EngineProcess engine(quarntest::FixedEngine());
    ASSERT_TRUE(engine.Started());
    engine.Send("INFO SHOW_DETAIL yes");
    Ask(engine, {"START 20"});
    const Answer a =
        Ask(engine, {"BOARD", "5,5,1", "6,6,2", "6,5,1", "7,7,2", "7,5,1", "9,9,2", "DONE"});
    ASSERT_EQ(a.Messages.size(), 1u);
    EXPECT_EQ(a.Messages.front().rfind("MESSAGE proven win (", 0), 0u) << a.Messages.front();
    EXPECT_NE(a.Messages.front().find("line: " + NameOf(a.Reply)), std::string::npos);

    const Answer open = Ask(engine, {"BOARD", "10,10,2", "DONE"});
    ASSERT_EQ(open.Messages.size(), 1u);
    const std::string& m = open.Messages.front();
    EXPECT_NE(m.find(", open pn "), std::string::npos) << m;
    EXPECT_EQ(m.substr(m.size() - 4), " ...") << m;
}

}  // namespace

namespace {

// The strong engine describes its own search: depth, score, nodes, the move.
TEST(Analysis, StrongEngineDescribesItsSearch) {
    EngineProcess engine(quarntest::With(quarntest::StrongEngine(), {"fixed", "2000"}));
    ASSERT_TRUE(engine.Started());
    engine.Send("INFO SHOW_DETAIL 1");
    Ask(engine, {"START 15"});
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"BEGIN"}, {"TURN 7,8"}, {"TURN 3,3"}}) {
        const Answer a = Ask(engine, command);
        ASSERT_TRUE(IsMove(a.Reply)) << a.Reply;
        ASSERT_EQ(a.Messages.size(), 1u) << command.front();
        const std::string& m = a.Messages.front();
        EXPECT_EQ(m.rfind("MESSAGE depth ", 0), 0u) << m;
        EXPECT_NE(m.find(" nodes "), std::string::npos) << m;
        EXPECT_EQ(m.substr(m.size() - NameOf(a.Reply).size() - 5), "move " + NameOf(a.Reply)) << m;
    }
    EXPECT_TRUE(Ask(engine, {"PLAY 0,0"}).Messages.empty());
    engine.Send("INFO SHOW_DETAIL 0");
    EXPECT_TRUE(Ask(engine, {"TURN 1,1"}).Messages.empty());
}

}  // namespace
