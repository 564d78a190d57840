// The position: bordered Board, its geometry and line tables, the MoveStack,
// and the operations that change the position from outside the search.
#pragma once

#include <cstdint>

#include "UTypes/types.h"

namespace quarn {

// Geometry, set by SetupBoard. Unusable before the first SetupBoard.
extern std::uint16_t BoardWidth;          // w = n + 2, 7..22
extern std::int16_t DirectionStep[4];     // 1, w-1, w, w+1
extern std::uint16_t LastInteriorSquare;  // w*w - w - 2

// First and last (smallest and largest SquareIndex) interior square of every
// line of at least five squares, by family: rows 1..w-2, columns 1..w-2,
// anti-diagonals (step w-1) and diagonals (step w+1) 6..2w-8.
extern std::uint16_t LineFirst[4][LineSlots];
extern std::uint16_t LineLast[4][LineSlots];

// CellCodes, indexed -92..575 through Board. Cells outside the w*w bordered
// square are 0 and written only by SetupBoard; the border ring holds 3.
extern std::uint8_t BoardStorage[BoardStorageSize];
inline constexpr std::uint8_t* Board = BoardStorage + BoardMarginBefore;

// SquareIndexes of the stones in the order placed, entries 1..MoveCount. The
// search pushes and pops its trial stones here too and restores it.
extern std::uint16_t MoveStack[MoveStackSize];
extern std::uint16_t MoveCount;

// Node of the kept search graph for the position on the Board, or NoNode.
extern std::uint32_t RootNode;

// By CellCode (1, 2): 1 when that colour's last move on the current line of
// play was one of its node's threat moves.
extern std::uint8_t LastMoveThreat[3];

void SetupBoard(std::uint16_t w);
void ResetGame();
// Bordered coordinates 1..w-2. Expects an empty interior square and code 1 or 2.
void PlaceStone(std::uint16_t column, std::uint16_t row, std::uint8_t code);
// Expects MoveCount > 0.
void TakeBackStone();

inline std::uint16_t SquareAt(std::uint16_t column, std::uint16_t row) {
    return static_cast<std::uint16_t>(row * BoardWidth + column);
}

}  // namespace quarn
