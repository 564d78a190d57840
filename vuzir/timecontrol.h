// Time control: the iteration budget shared with the timer thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace quarn {

// 0 stops the search; > 0 iterations left; <= -1 runs without a count.
extern std::atomic<std::int32_t> SearchBudget;

void BeginTimeControl();
void EndTimeControl();

}  // namespace quarn
