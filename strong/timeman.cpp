#include "strong/timeman.h"

#include <algorithm>

namespace quarn::strong {

TurnTime PlanTurn(const ClockSettings& clock) {
    // A negative setting is a manager's fault; read it as no limit.
    const bool turnLimited = clock.TurnGiven && clock.TimeoutTurn >= 0;
    const bool matchLimited = clock.TimeoutMatch > 0 && clock.TimeLeftGiven;
    std::int64_t turn = turnLimited ? clock.TimeoutTurn : (matchLimited ? 1 << 30 : DefaultTurnMs);
    // Kept back for answering and for a busy machine: 60 ms and 4 %.
    std::int64_t maximum = turn - (60 + turn / 25);
    // With no game clock nothing is saved for later: the whole turn.
    std::int64_t optimum = maximum;
    if (matchLimited) {
        const std::int64_t left = std::max<std::int64_t>(clock.TimeLeft, 0);
        // About twenty more moves of ours; never more than a fifth at once.
        maximum = std::min(maximum, left / 5 - 30);
        optimum = std::min(optimum, left / 20);
    }
    maximum = std::max<std::int64_t>(maximum, 5);
    optimum = std::clamp<std::int64_t>(optimum, 1, maximum);
    return {optimum, maximum};
}

}  // namespace quarn::strong
