// pbrain-quarn-strong as a manager sees it: its deterministic mode, the
// INFO keys only it reads, and its memory under INFO max_memory.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/engines.h"

namespace {

using quarntest::EngineProcess;
using quarntest::StrongEngine;
using quarntest::With;

// Replies to a session: a game on 15x15 in which the manager answers each
// engine move with the first empty point of a fixed list.
std::vector<std::string> PlaySession(const std::vector<std::string>& args,
                                     const std::vector<std::string>& info, int moves) {
    EngineProcess engine(With(StrongEngine(), args));
    std::vector<std::string> replies;
    for (const std::string& line : info) engine.Send(line);
    engine.Send("START 15");
    replies.push_back(engine.ReadLine().value_or("(none)"));
    engine.Send("BEGIN");
    std::vector<std::string> taken;
    const char* answers[] = {"6,6", "8,8", "6,8",   "8,6",  "5,7",  "9,7", "7,5",
                             "7,9", "4,4", "10,10", "4,10", "10,4", "3,7", "11,7"};
    for (int i = 0; i < moves; ++i) {
        const std::string move = engine.ReadLine().value_or("(none)");
        replies.push_back(move);
        taken.push_back(move);
        std::string answer;
        for (const char* a : answers) {
            bool free = true;
            for (const std::string& t : taken) free = free && t != a;
            if (free) {
                answer = a;
                break;
            }
        }
        taken.push_back(answer);
        engine.Send("TURN " + answer);
    }
    replies.push_back(engine.ReadLine().value_or("(none)"));
    engine.Send("END");
    engine.WaitExit();
    return replies;
}

TEST(StrongEngine, FixedModeGivesTheSameRepliesTwice) {
    const std::vector<std::string> args = {"fixed", "3000"};
    const auto first = PlaySession(args, {}, 8);
    const auto second = PlaySession(args, {}, 8);
    EXPECT_EQ(first, second);
    // A clock setting changes nothing in this mode.
    EXPECT_EQ(PlaySession(args, {"INFO timeout_turn 1"}, 8), first);
}

TEST(StrongEngine, MaxNodeAndMaxDepthLimitTheSearch) {
    // A node budget far below the fixed mode's is a different search; a
    // budget above it changes nothing.
    const std::vector<std::string> args = {"fixed", "3000"};
    const auto plain = PlaySession(args, {}, 8);
    EXPECT_EQ(PlaySession(args, {"INFO max_node 100000"}, 8), plain);
    EXPECT_NE(PlaySession(args, {"INFO max_node 50", "INFO max_depth 1"}, 8), plain);
    // The release program with a depth of one answers at once, whatever its clock.
    const auto quick = PlaySession({}, {"INFO timeout_turn 600000", "INFO max_depth 1"}, 4);
    for (const std::string& reply : quick) EXPECT_NE(reply, "(none)");
}

#ifndef QUARN_SANITIZED
// VmHWM of a running process, in kB; -1 if unreadable.
long PeakResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmHWM:" && status >> value) return value;
        status.ignore(1 << 10, '\n');
    }
    return -1;
}

// The whole process stays within a 64 MB limit: the table is sized from it
// and the proof-number search's pools are never touched.
TEST(StrongEngine, StaysWithinMaxMemory) {
    EngineProcess engine(With(StrongEngine(), {"fixed", "20000"}));
    engine.Send("INFO max_memory 64000000");
    engine.Send("START 20");
    ASSERT_EQ(engine.ReadLine(), "OK");
    engine.Send("BEGIN");
    for (int i = 0; i < 12; ++i) {
        const auto move = engine.ReadLine();
        ASSERT_TRUE(move.has_value());
        engine.Send("TURN " + std::to_string(i % 2 ? 3 : 16) + "," + std::to_string(2 + i));
    }
    ASSERT_TRUE(engine.ReadLine().has_value());
    const long peak = PeakResidentKb(engine.Pid());
    EXPECT_GT(peak, 0);
    EXPECT_LE(peak * 1024, 64000000L);
    engine.Send("END");
    EXPECT_EQ(engine.WaitExit(), 0);
}
#endif

}  // namespace
