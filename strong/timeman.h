// Clock policy: how long this turn may take, from what the manager announced.
#pragma once

#include <cstdint>

namespace quarn::strong {

// What the manager said, in milliseconds; a setting never sent is marked so.
struct ClockSettings {
    std::int32_t TimeoutTurn = 0;
    std::int32_t TimeoutMatch = 0;  // 0: no match clock
    std::int32_t TimeLeft = 0;
    bool TurnGiven = false;
    bool TimeLeftGiven = false;
};

// Time of a turn, in milliseconds from the move request. The search starts
// no new iteration after Optimum and stops wherever it is at Maximum; both
// already leave room for the reply to reach the manager.
struct TurnTime {
    std::int64_t Optimum;
    std::int64_t Maximum;
};

// A turn's limit when the manager gives none at all (no TIMEOUT_TURN, no
// match clock): the common tournament limit.
constexpr std::int32_t DefaultTurnMs = 5000;

TurnTime PlanTurn(const ClockSettings& clock);

}  // namespace quarn::strong
