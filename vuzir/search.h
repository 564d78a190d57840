// The engine's move choice.
#pragma once

#include <cstdint>

namespace quarn {

// Chooses a move for CellCode 1 on the current position and writes it in
// bordered coordinates. Board, MoveStack and hash are unchanged on return.
// Expects at least one empty interior square.
void ChooseMove(std::uint16_t& x, std::uint16_t& y);

}  // namespace quarn
