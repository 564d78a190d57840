// Keeping the search graph from one move to the next.
#pragma once

#include <cstdint>

namespace quarn {

// Moves RootNode to the root's child for square s played by code, or drops
// the kept graph. Called by PlaceStone after the stone is on the Board.
void FollowMove(std::uint16_t s, std::uint8_t code);

}  // namespace quarn
