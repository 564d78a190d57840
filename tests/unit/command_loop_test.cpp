// The command loop driven in-process, where the settings and the position it
// leaves behind can be read directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "UTypes/settings.h"
#include "pbrainquarn/commandloop.h"
#include "test_support.h"
#include "vuzir/board.h"
#include "vuzir/hash.h"

using namespace quarn;

namespace {

// Leading spaces are skipped but a tab is not, so "\t7" reads 0. The prefixes $, X, x and 0X
// select hex. Reading stops at the first character that cannot continue the number, so "12,5"
// gives 12. A prefix or sign with no digit after it reads 0.
TEST(CommandLoop, ReadsNumbersAsTheProtocolDoes) {
    struct Case {
        const char* Field;
        std::int64_t Value;
    };
    const Case cases[] = {
        {"", 0},     {"7", 7},    {"   7", 7},  {"+4", 4},  {"-3", -3},  {"-0", 0},
        {"-3A", 3},  {" -7 ", 7}, {"12,5", 12}, {"$F", 15}, {"X1A", 26}, {"0X1a", 26},
        {"x10", 16}, {"0x", 0},   {"$", 0},     {"-", 0},   {"- 3", 0},  {"-$5", 0},
        {"0X-1", 0}, {"A", 0},    {"07", 7},    {"1 2", 1}, {"\t7", 0},  {"$FFFFFFFF", 0xFFFFFFFF},
    };
    // Each failure prints the field in quotes, so a case with spaces or an empty field can be told
    // apart.
    for (const Case& c : cases) EXPECT_EQ(ReadNumber(c.Field), c.Value) << '"' << c.Field << '"';
    // Endless digits never wrap round to a small value.
    EXPECT_GT(ReadNumber(std::string(300, '9')), std::int64_t{1} << 32);
    // A 16-bit reader would turn 65543 into 65543 - 65536 = 7, which is below 20.
    EXPECT_GT(ReadNumber("65543"), 20);
}

// Unlike ReadNumber, the whole field must be a number, so trailing text or a trailing space is
// refused. Hex must also fit as a positive signed value, so $80000000 is refused.
TEST(CommandLoop, InfoValuesMustBeWholeSigned32BitNumbers) {
    struct Case {
        const char* Field;
        bool Valid;
        std::int32_t Value;
    };
    const Case cases[] = {
        {"5000", true, 5000},
        {" 5000", true, 5000},
        {"-1", true, -1},
        {"+1", true, 1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"$7FFFFFFF", true, 2147483647},
        {"0X10", true, 16},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$80000000", false, 0},
        {"5000 ", false, 0},
        {"5X", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"1E3", false, 0},
    };
    for (const Case& c : cases) {
        // The starting value 12345 shows whether a refused field still wrote to value.
        std::int32_t value = 12345;
        EXPECT_EQ(ReadWholeInteger(c.Field, value), c.Valid) << '"' << c.Field << '"';
        EXPECT_EQ(value, c.Valid ? c.Value : 12345) << '"' << c.Field << '"';
    }
}

// Runs the loop on the given input; returns what it wrote.
std::string RunLoop(const std::string& input, int* status = nullptr) {
    // fmemopen takes a non-const buffer even for mode "r"; the stream only reads it.
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    const int result = RunCommandLoop(in, out);
    std::fclose(in);
    // The memory stream sets buffer and size only once it is flushed or closed, so out must be
    // closed before building text.
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    if (status) *status = result;
    return text;
}

TEST(CommandLoop, InfoStoresKnownKeysAndKeepsOldValuesOnFaults) {
    const std::string out = RunLoop(
        "INFO timeout_turn 5000\nINFO TIMEOUT_MATCH 0x100\nINFO time_left 7x\n"
        "INFO max_memory -5\nINFO unknown_key 1\nINFO TIME_LEFT\n");
    // Only the 7x line is answered, echoed upper-cased. The unknown key, the key with no value and
    // the accepted values all produce no output.
    EXPECT_EQ(out, "MESSAGE '7X' is not a valid integer value\r\n");
    EXPECT_EQ(TimeoutTurn, 5000);
    EXPECT_EQ(TimeoutMatch, 256);
    // Neither the refused 7x nor the valueless TIME_LEFT changes the starting value, 86400000.
    EXPECT_EQ(TimeLeft, 86400000);
    EXPECT_EQ(MaxMemory, -5);
    // Every run starts as a fresh engine.
    RunLoop("");
    EXPECT_EQ(TimeoutTurn, 0);
    EXPECT_EQ(MaxMemory, 200000000);
}

// The position a block leaves: its stones in its order, then the engine's
// answer; the hash that of those stones.
void ExpectPosition(const std::vector<std::pair<int, std::uint8_t>>& stones) {
    // MoveStack is counted from 1, and the extra move is the engine's reply to the block.
    ASSERT_EQ(MoveCount, stones.size() + 1);
    std::uint32_t index = 0;
    std::uint64_t check = 0;
    for (std::size_t i = 0; i < stones.size(); ++i) {
        EXPECT_EQ(MoveStack[i + 1], stones[i].first);
        EXPECT_EQ(Board[stones[i].first], stones[i].second);
        // XOR makes the hash depend only on which stones stand where, not on their order;
        // MoveStack is what checks the order.
        index ^= IndexKey[stones[i].second][stones[i].first];
        check ^= CheckKey[stones[i].second][stones[i].first];
    }
    const std::uint16_t answer = MoveStack[MoveCount];
    EXPECT_EQ(Board[answer], CellOwn);
    EXPECT_EQ(IndexHash, index ^ IndexKey[CellOwn][answer]);
    EXPECT_EQ(CheckHash, check ^ CheckKey[CellOwn][answer]);
}

TEST(CommandLoop, BoardBlockLeavesExactlyItsPosition) {
    test::EnsurePatternTables();
    // A size-15 board is stored 17 wide with a border, so (x,y) is at (y+1)*17+(x+1); for 7,7 that
    // is 8*17+8 = 144.
    const int a = 8 * 17 + 8;  // 7,7
    const int b = 9 * 17 + 8;  // 7,8
    const int c = 9 * 17 + 9;  // 8,8
    // Appended to the game so far, resent whole, and resent in another order.
    std::string session = "START 15\nPLAY 7,7\nTURN 7,8\n";
    RunLoop(session);
    // PLAY 7,7 is move 1 and TURN 7,8 is move 2, so the engine's reply to TURN is move 3.
    const int answer = MoveStack[3];
    // Converts the reply back to x,y for the block. The third field is 1 for the engine's own
    // stones and 2 for the opponent's.
    const std::string resend = "BOARD\n7,7,1\n7,8,2\n" + std::to_string(answer % 17 - 1) + "," +
                               std::to_string(answer / 17 - 1) + ",1\n8,8,2\nDONE\n";
    RunLoop(session + resend);
    ExpectPosition({{a, CellOwn}, {b, CellOpp}, {answer, CellOwn}, {c, CellOpp}});
    // A second identical block still leaves just its own stones: the block replaces the game
    // rather than adding to it.
    RunLoop(session + resend + resend);
    ExpectPosition({{a, CellOwn}, {b, CellOpp}, {answer, CellOwn}, {c, CellOpp}});
    // The same stones in another order give a move stack in the block's order.
    RunLoop(session + "BOARD\n8,8,2\n7,8,2\n7,7,1\nDONE\n");
    ExpectPosition({{c, CellOpp}, {b, CellOpp}, {a, CellOwn}});
    // The owner comes from the block, so 7,7 becomes an opponent stone even though PLAY put an own
    // stone there.
    RunLoop(session + "BOARD\n7,7,2\nDONE\n");
    ExpectPosition({{a, CellOpp}});
}

TEST(CommandLoop, EndAndEndOfInputReturnZero) {
    int status = -1;
    // The output is only END's message, so ABOUT after END is never read.
    EXPECT_EQ(RunLoop("END\nABOUT\n", &status), "MESSAGE See you in hell!\r\n");
    EXPECT_EQ(status, 0);
    status = -1;
    // Input that ends inside a BOARD block, before DONE, still returns 0; only START's OK is
    // written.
    EXPECT_EQ(RunLoop("START 15\nBOARD\n7,7,1\n", &status), "OK\r\n");
    EXPECT_EQ(status, 0);
    status = -1;
    // Control bytes, a high byte and stray CRs are answered with UNKNOWN rather than stopping the
    // loop.
    EXPECT_EQ(RunLoop(std::string("\0\0\xff\r\r\n\r", 7), &status), "UNKNOWN\r\nUNKNOWN\r\n");
    EXPECT_EQ(status, 0);
}

}  // namespace
