#include "vuzir/reuse.h"

#include "vuzir/board.h"

namespace quarn {

void FollowMove(std::uint16_t, std::uint8_t) { RootNode = NoNode; }

}  // namespace quarn
