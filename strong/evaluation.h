// Static evaluation of a quiet position, from the side to move's view: the
// square values of both colours kept by the Position, weighted in params.h.
#pragma once

#include "strong/params.h"
#include "strong/position.h"

namespace quarn::strong {

inline int Evaluate(const Position& pos) {
    const std::uint8_t side = pos.SideToMove();
    const std::uint8_t other = Opponent(side);
    int value = pos.ValueSum(side) - pos.ValueSum(other) + Tempo;
    // The opponent's sum holds its combinations at ThreatWeight; trade them
    // for the waiting side's weights.
    for (int t = ThreatThree; t < ThreatFive; ++t)
        value += pos.ThreatCount(other, static_cast<Threat>(t)) *
                 (ThreatWeight[t] - WaiterThreatWeight[t]);
    return value;
}

}  // namespace quarn::strong
