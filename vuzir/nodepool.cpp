#include "vuzir/nodepool.h"

#include <cstring>

#include "vuzir/hash.h"

namespace quarn {

SearchNode NodePool[NodePoolSize];
std::uint32_t NodeCursor = 0;

std::uint32_t LinkNode[ChildLinkPoolSize];
std::uint32_t LinkNext[ChildLinkPoolSize];
std::uint16_t LinkStamp[ChildLinkPoolSize];
std::uint32_t LinkCursor = ChildLinkPoolSize - 1;

std::uint32_t ParentNode[ParentLinkPoolSize];
std::uint32_t ParentNext[ParentLinkPoolSize];
std::uint32_t ParentLinkCount = 0;

std::uint32_t EntryNode[IndexSize];
std::uint32_t EntryMark[IndexSize];

std::uint32_t UpdateQueue[UpdateQueueSize];
std::uint32_t QueueRead = 1;
std::uint32_t QueueWrite = 0;

std::uint16_t SearchPly = 0;
std::uint32_t SearchStamp = 0;
std::uint32_t SearchMark = 0;
std::uint32_t NodeCount = 0;
std::uint32_t LinksInUse = 0;

static_assert((NodePoolSize & (NodePoolSize - 1)) == 0, "node ring is masked");
static_assert((ChildLinkPoolSize & (ChildLinkPoolSize - 1)) == 0, "link ring is masked");
static_assert((UpdateQueueSize & (UpdateQueueSize - 1)) == 0, "queue ring is masked");
// The stamp part of a mark must hold every stamp.
static_assert(std::uint64_t{MaxSearchStamp} * 128 + MaxIndexStep <= 0xFFFFFFFFu,
              "EntryMark overflows");
static_assert(MaxSearchStamp <= 0xFFFF, "node and link stamps are 16-bit");

void ReleaseAllNodes() {}

void BeginSearchStamp() {
    if (SearchStamp >= MaxSearchStamp) {
        ClearGraph();
        SearchStamp = 0;
    }
    ++SearchStamp;
    SearchMark = SearchStamp * 128;
}

void ClearGraph() {
    LinkCursor = ChildLinkPoolSize - 1;
    for (auto& node : NodePool) node.Stamp = 0;
    std::memset(LinkStamp, 0, sizeof LinkStamp);
    std::memset(EntryNode, 0, sizeof EntryNode);
    std::memset(EntryMark, 0, sizeof EntryMark);
    NodeCursor = 0;
}

void StartGraph() {
    LinkCursor = ChildLinkPoolSize - 1;
    NodeCursor = 0;
}

std::uint32_t AllocateNode() {
    // Never a full round within one search: the search ends once kept plus
    // new nodes reach NodeLimit, below the ring size. Stamps never exceed
    // SearchStamp, so "kept by this search" is equality.
    do {
        NodeCursor = (NodeCursor + 1) & (NodePoolSize - 1);
    } while (NodePool[NodeCursor].Stamp == SearchStamp);
    return NodeCursor;
}

std::uint32_t AddChildLink(std::uint32_t node) {
    do {
        LinkCursor = (LinkCursor + 1) & (ChildLinkPoolSize - 1);
    } while (LinkStamp[LinkCursor] == SearchStamp);
    const std::uint32_t link = LinkCursor;
    SearchNode& n = NodePool[node];
    if (n.FirstChild == EndOfList)
        n.FirstChild = link;
    else
        LinkNext[n.LastChild] = link;
    n.LastChild = link;
    LinkNext[link] = EndOfList;
    ++LinksInUse;
    return link;
}

void StartParentList(std::uint32_t node, std::uint32_t parent) {
    const std::uint32_t link = ParentLinkCount++;
    ParentNode[link] = parent;
    ParentNext[link] = EndOfList;
    NodePool[node].FirstParent = link;
}

void AddParentLink(std::uint32_t node, std::uint32_t parent) {
    const std::uint32_t link = ParentLinkCount++;
    ParentNode[link] = parent;
    ParentNext[link] = EndOfList;
    std::uint32_t last = NodePool[node].FirstParent;
    while (ParentNext[last] != EndOfList) last = ParentNext[last];
    ParentNext[last] = link;
}

namespace {

// Distance from entry e to the first entry not claimed by this search, or 0
// when there is none within a step's reach (or before the table's end).
std::uint32_t FreeEntryAfter(std::uint32_t e, std::uint32_t first) {
    const std::uint32_t mark = SearchMark;
    for (std::uint32_t s = first; s <= MaxIndexStep && e + s < IndexSize; ++s)
        if (EntryMark[e + s] < mark) return s;
    return IndexSize;
}

// Chain end e takes the entry s further on for node.
void ClaimEntry(std::uint32_t e, std::uint32_t s, std::uint32_t node) {
    EntryMark[e] = SearchMark + s;
    EntryNode[e + s] = node;
    EntryMark[e + s] = SearchMark;
}

}  // namespace

bool FindOrAddPosition(std::uint32_t parent, std::uint32_t link) {
    const std::uint32_t h = IndexHash;
    const std::uint64_t c = CheckHash;
    const std::uint32_t mark = SearchMark;

    // Find the position in the chain of h, or the end of that chain.
    std::uint32_t e = h;
    std::uint32_t s = 0;
    if (EntryMark[h] >= mark) {
        for (;;) {
            const std::uint32_t found = EntryNode[e];
            if (NodePool[found].PositionCheck == c) {
                LinkNode[link] = found;
                AddParentLink(found, parent);
                return false;
            }
            const std::uint32_t step = EntryMark[e] & MaxIndexStep;
            if (step == 0) break;
            e += step;
        }
        // The first free entry after the end; with none in reach the
        // position goes without an entry and cannot be found as a
        // transposition in this search.
        s = FreeEntryAfter(e, 1);
    }

    // Hand out a node and enter it.
    const std::uint32_t n = AllocateNode();
    LinkNode[link] = n;
    if (s != IndexSize) ClaimEntry(e, s, n);

    // The expansion in the search fills in the rest.
    SearchNode& node = NodePool[n];
    node.PositionCheck = c;
    node.HashIndex = h;
    node.Side = static_cast<std::uint16_t>(3 - NodePool[parent].Side);
    StartParentList(n, parent);
    node.ExpandedCount = 0;
    node.FirstChild = EndOfList;
    return true;
}

void EnterKeptNode(std::uint32_t node) {
    const std::uint32_t mark = SearchMark;
    std::uint32_t e = NodePool[node].HashIndex;
    while (EntryMark[e] > mark) e += EntryMark[e] & MaxIndexStep;
    const std::uint32_t s = FreeEntryAfter(e, 0);
    if (s != IndexSize) ClaimEntry(e, s, node);
}

}  // namespace quarn
