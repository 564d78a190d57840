#include "vuzir/nodepool.h"

namespace quarn {

SearchNode NodePool[NodePoolSize];

void ReleaseAllNodes() {
    for (auto& node : NodePool) node.Stamp = 0;
}

}  // namespace quarn
