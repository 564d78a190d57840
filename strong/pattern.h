// Line patterns: what a stone played on an empty square makes along one line,
// read from the eight cells around it (four on each side), and what the four
// lines through the square make together.
#pragma once

#include <cstdint>

namespace quarn::strong {

// A line key: 2 bits per neighbour cell (0 empty, 1 and 2 stones, 3 wall);
// cell -4 in bits 0-1 up to cell -1 in bits 6-7, cell +1 in bits 8-9 up to
// cell +4 in bits 14-15. The centre itself is not in the key.
using LineKey = std::uint16_t;

// Bit offset in a LineKey of the neighbour k steps away, k in -4..-1, 1..4.
constexpr int KeyShift(int k) { return k < 0 ? 2 * (k + 4) : 2 * (k + 3); }

// What a stone on the centre makes along one line, weakest first. A pattern
// counts only fives through the centre: Five is five or more in a row (the
// freestyle rule), Flex4 two or more squares that would complete a five,
// Block4 exactly one; Flex3 is a line one move away from a Flex4 (an open
// three), Block3 one move away from a Block4, and so on down to the ones.
enum Pattern : std::uint8_t {
    PatternNone,
    PatternBlock1,
    PatternFlex1,
    PatternBlock2,
    PatternFlex2,
    PatternBlock3,
    PatternFlex3,
    PatternBlock4,
    PatternFlex4,
    PatternFive,
    PatternCount,
};

// What a move makes over its four lines, weakest first. FlexFour is an open
// four or two fours at once: a win unless the opponent completes a five.
enum Threat : std::uint8_t {
    ThreatNone,
    ThreatThree,       // one open three
    ThreatThreeThree,  // two open threes
    ThreatFour,        // a four
    ThreatFourThree,   // a four and an open three on another line
    ThreatFlexFour,
    ThreatFive,
    ThreatKinds,
};

// Pattern of a stone of colour (1 or 2) on the centre of key. Filled by
// BuildPatterns; read-only afterwards.
extern std::uint8_t LinePattern[2][1 << 16];

// Threat made by the four patterns of a square (any order).
Threat CombinePatterns(const std::uint8_t (&p)[4]);

// The two strongest of a square's four patterns, strongest first: the
// index of its pair weight.
struct PatternPair {
    std::uint8_t First;
    std::uint8_t Second;
};
PatternPair StrongestPair(const std::uint8_t (&p)[4]);

// Fills LinePattern (about 2 ms); runs once before main, calling it again is
// harmless.
void BuildPatterns();

}  // namespace quarn::strong
