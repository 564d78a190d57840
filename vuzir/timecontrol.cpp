#include "vuzir/timecontrol.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "UTypes/settings.h"
#include "vuzir/board.h"
#include "vuzir/patterns.h"

namespace quarn {

std::atomic<std::int32_t> SearchBudget{0};
std::uint32_t TimeReserve = FirstSearchReserve;
std::int32_t IterationLimit = 0;
std::uint32_t ShareOverride = 0;

namespace {

// The timer exists only inside a search. It waits on TimerWake so that the
// end of the search can wake it early; it is always joined, never killed.
std::thread TimerThread;
std::mutex TimerMutex;
std::condition_variable TimerWake;
bool TimerCancelled = false;
bool TimerRunning = false;  // main thread only: a timer was started for this search
std::chrono::steady_clock::time_point TimerDeadline;

void RunTimer(std::uint32_t waitMs) {
    std::unique_lock<std::mutex> lock(TimerMutex);
    const bool cancelled =
        TimerWake.wait_for(lock, std::chrono::milliseconds(waitMs), [] { return TimerCancelled; });
    if (!cancelled) SearchBudget.store(0);
}

}  // namespace

std::uint32_t TurnShare() {
    std::uint32_t share = static_cast<std::uint32_t>(TimeoutTurn);
    const std::uint32_t left = static_cast<std::uint32_t>(TimeLeft) / 8;
    if (left < share) share = left;
    const std::uint32_t match = static_cast<std::uint32_t>(TimeoutMatch);
    if (match != 0 && match / 15 < share) share = match / 15;
    return share;
}

void BeginTimeControl() {
    if (TimerThread.joinable()) EndTimeControl();  // a search that never finished
    TimeReserve = PatternTablesPending ? FirstSearchReserve : TimeReserveDefault;
    if (MoveCount < 2) {
        SearchBudget.store(1);
        return;
    }
    if (IterationLimit > 0) {
        SearchBudget.store(IterationLimit);
        return;
    }
    if constexpr (!UseTimer) {
        SearchBudget.store(FixedBudget);
        return;
    }
    if (ShareOverride > 0) TimeReserve = 0;
    const std::uint32_t share = ShareOverride > 0 ? ShareOverride : TurnShare();
    // A share at or below the reserve (TIMEOUT_TURN 0 among them: "as fast
    // as possible") stops at once; the search still answers from its root.
    if (share <= TimeReserve) {
        SearchBudget.store(0);
        return;
    }
    SearchBudget.store(-1);
    {
        std::lock_guard<std::mutex> lock(TimerMutex);
        TimerCancelled = false;
    }
    TimerDeadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(share - TimeReserve);
    try {
        TimerThread = std::thread(RunTimer, share - TimeReserve);
        TimerRunning = true;
    } catch (...) {
        // No thread to be had: a counted search still ends in bounded time.
        SearchBudget.store(FixedBudget);
    }
}

bool TimerDeadlinePassed() {
    return TimerRunning && std::chrono::steady_clock::now() >= TimerDeadline;
}

void EndTimeControl() {
    SearchBudget.store(0);
    TimerRunning = false;
    if (TimerThread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(TimerMutex);
            TimerCancelled = true;
        }
        TimerWake.notify_one();
        TimerThread.join();
    }
}

}  // namespace quarn
