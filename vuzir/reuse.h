// Keeping the search graph from one move to the next: RootNode follows the
// stones placed on the Board, and the next search re-marks what lies below it.
#pragma once

#include <cstdint>

namespace quarn {

// Moves RootNode to the root's expanded child for square s played by code, or
// drops the kept graph. Called by PlaceStone after the stone is on the Board.
void FollowMove(std::uint16_t s, std::uint8_t code);

// Stamps every node and child link reachable from RootNode with SearchStamp,
// gives each kept node a fresh parent list and an index entry, and counts the
// kept nodes in NodeCount and the kept links in LinksInUse. Expects
// SearchStamp, SearchMark and the counters set for the new search. Returns
// false if the parent links ran out; the caller then starts a new graph.
bool MarkKeptGraph();

}  // namespace quarn
