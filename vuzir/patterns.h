// Line pattern tables: for every content of 11 cells of a line (a PatternCode,
// 2 bits per cell, cell -5 in bits 20-21, the centre in bits 10-11, cell +5 in
// bits 0-1), the value of placing a stone of one colour on the centre.
#pragma once

#include <cstdint>

namespace quarn {

constexpr std::uint32_t PatternCodeCount = 1u << 22;  // 4^11

// Both colours' values of a code side by side, so that one read serves both:
// the low 16 bits score stones of CellCode 1, the high 16 bits of CellCode 2.
// 16 MB, filled once by BuildPatternTables and read-only afterwards.
extern std::uint32_t PatternPairs[PatternCodeCount];

// The value of a stone of CellCode colour (1 or 2) for the code.
inline std::uint16_t PatternValue(int colour, std::uint32_t code) {
    return static_cast<std::uint16_t>(PatternPairs[code] >> (16 * (colour - 1)));
}

// 1 until the tables are built; the only record of whether they exist.
extern std::uint8_t PatternTablesPending;

// Class index 0..13 -> base line value.
extern const std::uint16_t BaseValues[14];

// Fills both tables by the line value rule (colour 2 is colour 1 with the
// stones exchanged in every cell) and clears PatternTablesPending. Run once,
// by the first RefreshEvaluation of the process.
void BuildPatternTables();

}  // namespace quarn
