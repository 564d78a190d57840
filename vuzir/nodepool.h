// Search graph storage: node pool, child and parent links, transposition index
// and the back-up queue. Static arrays, nothing allocated while playing.
// Instead of being freed, nodes, child links and index entries carry the
// stamp (SearchStamp) of the last search that kept or claimed them; anything
// older is free and is overwritten when a cursor or a chain probe reaches it.
// Every search takes a new, larger stamp, so a new game or a take-back frees
// the whole graph without touching it; only when the stamps run out are the
// pools wiped and counted again from 1.
#pragma once

#include <cstdint>

#include "UTypes/types.h"

namespace quarn {

extern SearchNode NodePool[NodePoolSize];
extern std::uint32_t NodeCursor;  // node handed out last; 0 after ClearGraph

// Child links: LinkNode is the child, LinkNext the parent's next link
// (EndOfList at the end), LinkStamp the SearchStamp of the search that kept it.
extern std::uint32_t LinkNode[ChildLinkPoolSize];
extern std::uint32_t LinkNext[ChildLinkPoolSize];
extern std::uint16_t LinkStamp[ChildLinkPoolSize];
extern std::uint32_t LinkCursor;  // link handed out last

// Parent links, refilled from entry 0 by every search.
extern std::uint32_t ParentNode[ParentLinkPoolSize];
extern std::uint32_t ParentNext[ParentLinkPoolSize];
extern std::uint32_t ParentLinkCount;

// One entry per IndexHash value. EntryMark = stamp * 128 + step: the stamp of
// the search that claimed the entry, and the distance (0..127) to the next
// entry of the same chain, 0 at the chain's end. A mark below SearchMark is free.
constexpr std::uint32_t MaxIndexStep = 127;
extern std::uint32_t EntryNode[IndexSize];
extern std::uint32_t EntryMark[IndexSize];

// Nodes waiting for their numbers to be recomputed, used as a ring: position
// p lives in UpdateQueue[p & (UpdateQueueSize - 1)]. Waiting entries are the
// positions QueueRead..QueueWrite.
extern std::uint32_t UpdateQueue[UpdateQueueSize];
extern std::uint32_t QueueRead;
extern std::uint32_t QueueWrite;

extern std::uint16_t SearchPly;  // MoveCount when the current search began

// Stamp of the current search, 1..MaxSearchStamp; every search takes a larger
// one than all before it (until the wipe that starts the count again).
constexpr std::uint32_t MaxSearchStamp = 0xFFFF;  // node and link stamps are 16-bit
extern std::uint32_t SearchStamp;
extern std::uint32_t SearchMark;  // SearchStamp * 128
// Nodes of the current search: kept ones plus each one evaluated by it.
extern std::uint32_t NodeCount;
// Child links the current search must not lose: kept ones plus each one
// handed out. The search ends before this could let the link ring come round.
extern std::uint32_t LinksInUse;

// Part of a new game: the graph is given up. Nothing to do here, since the
// next search's stamp makes every record free; kept for the reader of
// ResetGame.
void ReleaseAllNodes();

// Takes the next SearchStamp (and SearchMark) for a search about to start;
// when the stamps are used up, wipes the pools and starts again from 1.
void BeginSearchStamp();

// Forgets every node, child link and index entry (stamps and marks to 0);
// the next node handed out is 1 (the caller makes node 0 the root) and the
// next link 0.
void ClearGraph();

// A new search graph: every record of an earlier search is already free
// (its stamp is older), so only the cursors go back to the start. The
// allocation order is that of a wiped pool.
void StartGraph();

// Next node of the ring not kept by this search. Its Stamp is left alone.
std::uint32_t AllocateNode();

// Next free child link, appended to node's child list. The caller fills
// LinkNode and counts the child in ExpandedCount.
std::uint32_t AddChildLink(std::uint32_t node);

// Starts node's parent list with one link to parent.
void StartParentList(std::uint32_t node, std::uint32_t parent);
// Appends a link to parent at the end of node's parent list.
void AddParentLink(std::uint32_t node, std::uint32_t parent);

// Looks up the position on the Board (reached from parent through link) and
// stores the node in LinkNode[link]. Returns true for a new node, set up as a
// child of parent and waiting to be evaluated; false for a node of this search
// that already holds the position, which gains parent as its last parent.
bool FindOrAddPosition(std::uint32_t parent, std::uint32_t link);

// Enters a node kept from the last search into the index under SearchMark.
void EnterKeptNode(std::uint32_t node);

// Sum of proof numbers: magnitudes add, saturating below PnQuiet, and the
// mark bits accumulate.
inline std::uint32_t AddProofNumbers(std::uint32_t total, std::uint32_t value) {
    std::uint32_t magnitude = (total & PnMagnitude) + (value & PnMagnitude);
    if (magnitude > PnMagnitude) magnitude = PnMagnitude;
    return magnitude | ((total | value) & PnMarks);
}

}  // namespace quarn
