// Time control: the iteration budget shared with the timer thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace quarn {

// Build constants: with the timer off, every search with two or more stones
// gets FixedBudget iterations, so each reply depends on the commands alone.
constexpr bool UseTimer = QUARN_USE_TIMER != 0;
constexpr std::int32_t FixedBudget = 64;

// Milliseconds kept back from the turn's share for the reply itself; larger
// while the pattern tables still have to be built in this search.
constexpr std::uint32_t FirstSearchReserve = 300;
constexpr std::uint32_t TimeReserveDefault = 100;

// 0 stops the search; > 0 iterations left; < 0 runs without a count until
// the timer (or the search itself) writes 0. Only the timer thread and the
// search write it, and a 0 is never undone (see SpendBudget).
extern std::atomic<std::int32_t> SearchBudget;

extern std::uint32_t TimeReserve;

// Benchmarks and tests: when above 0, every search with two or more stones
// gets exactly this many iterations and no timer, whatever the build says.
extern std::int32_t IterationLimit;

// Searches run as another program's solver: when above 0, the share in
// milliseconds of the next searches, with nothing kept back for a reply
// (the caller answers, not this search). 0: the settings decide.
extern std::uint32_t ShareOverride;

// The turn's share in milliseconds: the smallest of TIMEOUT_TURN, TIME_LEFT / 8
// and TIMEOUT_MATCH / 15, all read as unsigned (a negative setting never
// limits). A TIMEOUT_MATCH of 0 means no match limit and is left out.
std::uint32_t TurnShare();

// Sets the budget (and TimeReserve) for a new search and starts the timer.
void BeginTimeControl();
// Stops the search's clock: budget 0, a waiting timer woken and joined.
void EndTimeControl();

// While the timer runs: true once its wait is over. The search asks this now
// and then itself, so a timer thread that a busy machine wakes late does not
// hold up the reply while the search thread is running.
bool TimerDeadlinePassed();

// One iteration's worth of budget. A count runs down to 0; a stop (0) stays
// a stop even when the timer writes it between the test and this call.
inline void SpendBudget() {
    std::int32_t budget = SearchBudget.load(std::memory_order_relaxed);
    while (budget > 0 &&
           !SearchBudget.compare_exchange_weak(budget, budget - 1, std::memory_order_relaxed)) {
    }
}

inline bool BudgetLeft() { return SearchBudget.load(std::memory_order_relaxed) != 0; }

}  // namespace quarn
