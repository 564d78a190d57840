// Helpers shared by the unit tests.
#pragma once

#include <cstdint>

#include "vuzir/board.h"
#include "vuzir/patterns.h"

namespace quarn::test {

// The tables take a while to build (much longer under sanitizers): build them
// once per test process, whichever test needs them first.
inline void EnsurePatternTables() {
    if (PatternTablesPending) BuildPatternTables();
}

// Empty n x n board (5..20).
inline void NewBoard(int n) { SetupBoard(static_cast<std::uint16_t>(n + 2)); }

// Square of the manager's 0-based point (x, y).
inline std::uint16_t SquareOf(int x, int y) {
    return SquareAt(static_cast<std::uint16_t>(x + 1), static_cast<std::uint16_t>(y + 1));
}

// Stone of CellCode code (1 engine, 2 opponent) on the manager's point (x, y).
inline void Put(int x, int y, std::uint8_t code) {
    PlaceStone(static_cast<std::uint16_t>(x + 1), static_cast<std::uint16_t>(y + 1), code);
}

}  // namespace quarn::test
