// Static evaluation of a quiet position, from the side to move's view: the
// square values of both colours kept by the Position, weighted in params.h.
#pragma once

#include "strong/params.h"
#include "strong/position.h"

namespace quarn::strong {

inline int Evaluate(const Position& pos) {
    const std::uint8_t side = pos.SideToMove();
    return pos.ValueSum(side) - pos.ValueSum(Opponent(side)) * OpponentScale16 / 16 + Tempo;
}

}  // namespace quarn::strong
