// Positions for the strong engine's tests, drawn as text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "strong/position.h"

namespace strongtest {

using namespace quarn::strong;

// Rows top (y = 0) to bottom; 'X' a stone of colour 1, 'O' of colour 2, any
// other character an empty point. Blanks between points are ignored. Every
// row must have as many points as there are rows. The side to move is given.
inline void Draw(Position& pos, const std::vector<std::string>& rows, std::uint8_t toMove) {
    const int size = static_cast<int>(rows.size());
    pos.Reset(size);
    for (int y = 0; y < size; ++y) {
        int x = 0;
        for (const char c : rows[static_cast<std::size_t>(y)]) {
            if (c == ' ') continue;
            if (c == 'X') pos.Place(SquareOf(x, y), 1);
            if (c == 'O') pos.Place(SquareOf(x, y), 2);
            ++x;
        }
    }
    pos.SetSideToMove(toMove);
}

inline std::string Name(Square s) {
    char text[8];
    std::snprintf(text, sizeof text, "%c%d", 'a' + XOf(s), YOf(s) + 1);
    return text;
}

}  // namespace strongtest
