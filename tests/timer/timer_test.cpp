// The clock-driven budget. Timing bounds here are one-sided where a busy
// machine could only make them later, and generous where it could not.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../unit/test_support.h"
#include "UTypes/settings.h"
#include "vuzir/board.h"
#include "vuzir/search.h"
#include "vuzir/timecontrol.h"

using namespace quarn;

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Waits up to limitMs for the budget to reach 0; returns the time it took.
long long WaitForStop(long long limitMs) {
    const auto start = Clock::now();
    while (SearchBudget.load() != 0 && MsSince(start) < limitMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return MsSince(start);
}

class Timer : public ::testing::Test {
protected:
    void SetUp() override {
        if constexpr (!UseTimer) GTEST_SKIP() << "built with the fixed budget";
        test::EnsurePatternTables();  // TimeReserve 100 from here on
        test::NewBoard(15);
        test::Put(7, 7, CellOwn);
        test::Put(7, 8, CellOpp);
        ResetSettings();
    }
    void TearDown() override {
        EndTimeControl();
        ResetSettings();
    }
};

TEST(TurnShare, SmallestOfTurnLeftAndMatchShares) {
    const struct {
        std::int32_t turn, left, match;
        std::uint32_t share;
    } cases[] = {
        {5000, 100000, 180000, 5000},     {30000, 86400000, 86400000, 30000},
        {10000, 40000, 86400000, 5000},    // an eighth of the time left
        {1000000, 86400000, 60000, 4000},  // a fifteenth of the match
        {5000, -1, 86400000, 5000},        // negative: read unsigned, no limit
        {5000, 86400000, 0, 5000},         // no match limit
        {0, 86400000, 86400000, 0},       {-5, 80000, 86400000, 10000},
    };
    for (const auto& tc : cases) {
        TimeoutTurn = tc.turn;
        TimeLeft = tc.left;
        TimeoutMatch = tc.match;
        EXPECT_EQ(TurnShare(), tc.share) << tc.turn << " " << tc.left << " " << tc.match;
    }
    ResetSettings();
}

TEST_F(Timer, StopsTheSearchAfterShareLessReserve) {
    TimeoutTurn = 160;  // waits 60 ms
    const auto start = Clock::now();
    BeginTimeControl();
    EXPECT_EQ(TimeReserve, TimeReserveDefault);
    EXPECT_LT(SearchBudget.load(), 0) << "runs without a count";
    WaitForStop(10000);
    EXPECT_EQ(SearchBudget.load(), 0);
    EXPECT_GE(MsSince(start), 55);
}

TEST_F(Timer, EndWakesAWaitingTimer) {
    TimeoutTurn = 600000;
    BeginTimeControl();
    ASSERT_LT(SearchBudget.load(), 0);
    const auto start = Clock::now();
    EndTimeControl();
    EXPECT_EQ(SearchBudget.load(), 0);
    EXPECT_LT(MsSince(start), 5000) << "joined without waiting out the share";
}

TEST_F(Timer, ShareAtOrBelowTheReserveStopsAtOnce) {
    for (std::int32_t turn : {0, 50, 100}) {
        TimeoutTurn = turn;
        BeginTimeControl();
        EXPECT_EQ(SearchBudget.load(), 0) << turn;
        EndTimeControl();
    }
}

TEST_F(Timer, AtMostOneStoneGetsOneExpansionWithoutTimer) {
    test::NewBoard(15);
    test::Put(7, 7, CellOpp);
    TimeoutTurn = 600000;
    BeginTimeControl();
    EXPECT_EQ(SearchBudget.load(), 1);
}

TEST_F(Timer, SpendingNeverUndoesAStop) {
    SearchBudget.store(0);
    SpendBudget();
    EXPECT_EQ(SearchBudget.load(), 0);
    SearchBudget.store(2);
    SpendBudget();
    SpendBudget();
    SpendBudget();
    EXPECT_EQ(SearchBudget.load(), 0);

    // A stop written while the search spins on its budget ends the spin.
    TimeoutTurn = 130;
    BeginTimeControl();
    const auto start = Clock::now();
    std::uint64_t spins = 0;
    while (BudgetLeft() && MsSince(start) < 10000) {
        SpendBudget();
        ++spins;
    }
    EXPECT_FALSE(BudgetLeft());
    EXPECT_GT(spins, 0u);
}

TEST_F(Timer, SearchAnswersAndLeavesNoTimerBehind) {
    TimeoutTurn = 300;
    test::Put(8, 8, CellOwn);
    test::Put(6, 6, CellOpp);
    std::uint16_t x = 0, y = 0;
    const auto start = Clock::now();
    ChooseMove(x, y);
    const long long took = MsSince(start);
    EXPECT_EQ(Board[SquareAt(x, y)], CellEmpty);
    EXPECT_EQ(SearchBudget.load(), 0);
    EXPECT_LT(took, 10000);

    // TIMEOUT_TURN 0, "as fast as possible": the root's first candidate.
    TimeoutTurn = 0;
    ChooseMove(x, y);
    EXPECT_EQ(SearchIterations, 0u);
    EXPECT_EQ(Board[SquareAt(x, y)], CellEmpty);
}

}  // namespace
