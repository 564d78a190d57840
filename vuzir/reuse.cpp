#include "vuzir/reuse.h"

#include "vuzir/board.h"
#include "vuzir/nodepool.h"

namespace quarn {

void FollowMove(std::uint16_t s, std::uint8_t code) {
    if (RootNode >= NodePoolSize || NodePool[RootNode].Side != code) {
        RootNode = NoNode;
        return;
    }
    const SearchNode& root = NodePool[RootNode];
    // Child link k belongs to candidate k.
    std::uint32_t link = root.FirstChild;
    for (unsigned i = 1; i <= root.ExpandedCount; ++i, link = LinkNext[link]) {
        if (root.Candidates[i - 1] == s) {
            LastMoveThreat[code] = i <= root.ThreatCount ? 1 : 0;
            RootNode = LinkNode[link];
            return;
        }
    }
    RootNode = NoNode;
}

bool MarkKeptGraph() {
    // Iterative depth-first walk. VisitCursor is each node's place in its child
    // list. A node on the current path has exactly one parent link, the one
    // the walk came through (another would close a cycle), so FirstParent is
    // the way back up.
    const std::uint32_t root = RootNode;
    SearchNode& r = NodePool[root];
    r.Stamp = static_cast<std::uint16_t>(SearchStamp);
    EnterKeptNode(root);
    ++NodeCount;
    r.VisitCursor = r.FirstChild;
    r.FirstParent = EndOfList;

    std::uint32_t cur = root;
    for (;;) {
        SearchNode& node = NodePool[cur];
        const std::uint32_t link = node.VisitCursor;
        if (link == EndOfList) {
            if (cur == root) return true;
            cur = ParentNode[node.FirstParent];
            continue;
        }
        if (ParentLinkCount >= ParentLinkPoolSize) return false;
        node.VisitCursor = LinkNext[link];
        LinkStamp[link] = static_cast<std::uint16_t>(SearchStamp);
        ++LinksInUse;
        const std::uint32_t child = LinkNode[link];
        SearchNode& c = NodePool[child];
        if (c.Stamp != SearchStamp) {
            StartParentList(child, cur);
            EnterKeptNode(child);
            c.Stamp = static_cast<std::uint16_t>(SearchStamp);
            ++NodeCount;
            c.VisitCursor = c.FirstChild;
            cur = child;
        } else {
            // Reached before along another path, and finished.
            AddParentLink(child, cur);
        }
    }
}

}  // namespace quarn
