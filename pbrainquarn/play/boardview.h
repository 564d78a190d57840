// Drawing the board as text for a terminal.
#pragma once

#include <optional>
#include <string>

#include "pbrainquarn/play/grid.h"

namespace quarn {

// Stones as drawn: the person's X, Quarn's O, an empty point '.'.
constexpr char PersonStone = 'X';
constexpr char QuarnStone = 'O';
constexpr char EmptyPoint = '.';

// The board with column letters above and below, row numbers (from 1, top
// down) on both sides, and the last move in brackets: "[O]". With colour the
// stones and brackets carry ANSI colour codes; without, the text is plain
// ASCII. Every line ends with '\n'.
std::string DrawBoard(const Grid& grid, std::optional<Point> last, bool colour);

}  // namespace quarn
