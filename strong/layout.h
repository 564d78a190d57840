// Board layout of the strong engine: a fixed 30x30 array whose 20x20 (or
// smaller) playing area sits 5 cells in from every edge, so a walk of up to
// five steps from any playing square in any direction stays inside the array
// and meets a wall cell instead of wrapping.
#pragma once

#include <cstdint>

#include "UTypes/types.h"

namespace quarn::strong {

constexpr int Padding = 5;
constexpr int Stride = MaxBoardSize + 2 * Padding;  // 30
constexpr int SquareCount = Stride * Stride;        // 900
constexpr int MaxStones = MaxBoardSize * MaxBoardSize;

// Cell codes are quarn's: 0 empty, 1 the engine's stone, 2 the opponent's,
// 3 wall (outside the playing area).
using Square = std::uint16_t;
constexpr Square NoSquare = 0;  // a corner of the padding, never a playing square

// Step of the four line directions: row, column, diagonal, anti-diagonal.
constexpr int DirectionCount = 4;
constexpr int Step[DirectionCount] = {1, Stride, Stride + 1, Stride - 1};

constexpr Square SquareOf(int x, int y) {
    return static_cast<Square>((y + Padding) * Stride + x + Padding);
}
constexpr int XOf(Square s) { return s % Stride - Padding; }
constexpr int YOf(Square s) { return s / Stride - Padding; }

constexpr std::uint8_t Opponent(std::uint8_t colour) {
    return static_cast<std::uint8_t>(3 - colour);
}

}  // namespace quarn::strong
