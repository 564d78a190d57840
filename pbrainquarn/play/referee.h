// The referee: does the stone just placed end the game with five in a row?
#pragma once

#include <optional>

#include "pbrainquarn/play/grid.h"

namespace quarn {

// The two ends of a run of stones of one colour along a line.
struct StoneRun {
    Point From;
    Point To;
};

// The longest run of five or more stones of the colour at p that passes
// through p, in any of the four directions (rows, columns, both diagonals);
// nothing when there is none or p is empty. Longer runs count as five: the
// engine plays free-style gomoku.
std::optional<StoneRun> FiveThrough(const Grid& grid, Point p);

// True when no point of the grid is empty.
bool GridFull(const Grid& grid);

}  // namespace quarn
