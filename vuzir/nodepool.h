// Search graph storage: node pool, child and parent links, transposition index
// and the back-up queue. Static arrays; records are aged by ply stamps.
#pragma once

#include <cstdint>

#include "UTypes/types.h"

namespace quarn {

extern SearchNode NodePool[NodePoolSize];

// Marks every node free and empties the update queue (part of a new game).
void ReleaseAllNodes();

}  // namespace quarn
