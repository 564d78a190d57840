// What must come out the same on every platform the engine is built for
// (Linux, and Windows under Wine: see `make windows-test`): the first moves
// on empty boards, which the open-board rule's extended-precision rounding
// decides, and the bytes of the replies whatever bytes come in.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/engines.h"

namespace {

using quarntest::Engine;
using quarntest::EngineProcess;
using quarntest::FixedEngine;

const std::string Farewell = "MESSAGE See you in hell!";

struct FirstMove {
    int Size;
    const char* Move;
};

// The moves of the Linux build. With the x87 unit rounding to 53 bits (the
// Windows default for a new thread) 5x5 gives 3,1, 10x10 4,5 and 20x20 9,9.
const FirstMove FirstMoves[] = {{5, "1,3"}, {6, "3,3"}, {10, "4,4"}, {15, "7,7"}, {20, "10,9"}};

void ExpectFirstMoves(const std::vector<std::string>& command) {
    EngineProcess engine(command);
    ASSERT_TRUE(engine.Started());
    for (const FirstMove& m : FirstMoves) {
        SCOPED_TRACE(std::to_string(m.Size) + "x" + std::to_string(m.Size));
        engine.Send("START " + std::to_string(m.Size));
        EXPECT_EQ(engine.ReadLine(), "OK");
        engine.Send("BEGIN");
        EXPECT_EQ(engine.ReadLine(), m.Move);
    }
    // The answer to a stone on the chosen centre square of 20x20.
    engine.Send("START 20");
    EXPECT_EQ(engine.ReadLine(), "OK");
    engine.Send("TURN 10,9");
    EXPECT_EQ(engine.ReadLine(), "9,8");
    engine.Send("END");
    EXPECT_EQ(engine.ReadLine(), Farewell);
    EXPECT_EQ(engine.WaitExit(), 0);
    EXPECT_EQ(engine.BareLineEnds(), 0);
}

TEST(Portability, FirstMovesOnEmptyBoardsFixedEngine) { ExpectFirstMoves(FixedEngine()); }

// The clock-driven engine plays the open-board move at once on an empty board.
TEST(Portability, FirstMovesOnEmptyBoardsTimedEngine) { ExpectFirstMoves(Engine()); }

// The next line with its line end as it came.
std::string RawLine(EngineProcess& engine) {
    std::string line;
    while (line.empty() || line.back() != '\n') {
        const auto byte = engine.ReadBytes(1);
        if (!byte) break;
        line += *byte;
    }
    return line;
}

// Every reply ends with exactly CR LF: no CR added before it (text-mode
// output on Windows writes "\r\n" as "\r\r\n"), none lost.
TEST(Portability, RepliesEndWithExactlyCrLf) {
    EngineProcess engine(FixedEngine());
    engine.Send("START 15");
    EXPECT_EQ(engine.ReadBytes(4), "OK\r\n");
    engine.Send("PLAY 3,4");
    EXPECT_EQ(engine.ReadBytes(5), "3,4\r\n");
    engine.SendRaw("TURN 7,7\r\n");
    const std::string move = RawLine(engine);
    EXPECT_TRUE(move.size() >= 5 && move.find('\r') == move.size() - 2) << move;
    engine.SendRaw("HELLO\r\n");
    EXPECT_EQ(engine.ReadBytes(9), "UNKNOWN\r\n");
    engine.Send("END");
    EXPECT_EQ(engine.ReadBytes(Farewell.size() + 2), Farewell + "\r\n");
    EXPECT_EQ(engine.WaitExit(), 0);
    EXPECT_EQ(engine.ReadLine(), std::nullopt) << "nothing after the farewell";
}

// 0x1A (Ctrl-Z) ends the input of a Windows program in text mode; here it is
// a byte like any other, alone on a line, inside one, or before a line end.
TEST(Portability, CtrlZDoesNotEndTheSession) {
    EngineProcess engine(FixedEngine());
    engine.Send("START 15");
    EXPECT_EQ(engine.ReadLine(), "OK");
    engine.SendRaw("\x1A\n");
    EXPECT_EQ(engine.ReadLine(), "UNKNOWN");
    engine.SendRaw("PLAY 3,4\x1A\n");
    EXPECT_EQ(engine.ReadLine(), "3,4\x1A");
    engine.SendRaw("PLAY 5,\0326\r\n");  // \032 is 0x1A
    EXPECT_EQ(engine.ReadLine(), "5,\0326");
    engine.SendRaw("TURN 3,4\x1A\r\n");
    EXPECT_EQ(engine.ReadLine(), "ERROR The point is already occupied");
    engine.Send("TURN 5,0");
    EXPECT_EQ(engine.ReadLine(), "ERROR The point is already occupied")
        << "5,\\x1A6 is read as 5,0";
    engine.SendRaw("\x1A\x1A\x1A");
    engine.SendRaw("TAKEBACK\n");
    EXPECT_EQ(engine.ReadLine(), "UNKNOWN");
    engine.Send("TAKEBACK");
    EXPECT_EQ(engine.ReadLine(), "OK");
    engine.Send("PLAY 5,0");
    EXPECT_EQ(engine.ReadLine(), "5,0");
    engine.Send("END");
    EXPECT_EQ(engine.ReadLine(), Farewell);
    EXPECT_EQ(engine.WaitExit(), 0);
    EXPECT_EQ(engine.BareLineEnds(), 0);
}

}  // namespace
