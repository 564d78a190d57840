// The game as the person sees it: a plain n×n grid of CellCodes, kept by the
// play mode beside the engine's own board so that drawing and refereeing
// never read the search's state.
#pragma once

#include <array>
#include <cstdint>

#include "UTypes/types.h"

namespace quarn {

// A point of the grid, 0-based: X the column (a = 0), Y the row (1 = 0).
struct Point {
    int X = 0;
    int Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Grid {
    int Size = 0;  // n, MinBoardSize..MaxBoardSize
    // Row by row: Cells[y * MaxBoardSize + x], CellEmpty, CellOwn (Quarn) or CellOpp (the person).
    std::array<std::uint8_t, MaxBoardSize * MaxBoardSize> Cells{};

    bool Contains(Point p) const { return p.X >= 0 && p.Y >= 0 && p.X < Size && p.Y < Size; }
    std::uint8_t At(Point p) const { return Cells[p.Y * MaxBoardSize + p.X]; }
    void Set(Point p, std::uint8_t code) { Cells[p.Y * MaxBoardSize + p.X] = code; }
};

}  // namespace quarn
