#include "strong/pattern.h"

#include <cstring>

namespace quarn::strong {

std::uint8_t LinePattern[2][1 << 16];

namespace {

// A line of nine cells seen from the mover: 0 empty, 1 own stone, 2 blocked
// (opponent or wall); cell k (-4..4) in bits 2(k+4). The centre holds an own
// stone. Memo[line] is the pattern of the centre plus one, 0 when unknown.
constexpr int LineCells = 9;
std::uint8_t Memo[1 << (2 * LineCells)];

int CellOf(std::uint32_t line, int k) { return static_cast<int>((line >> (2 * (k + 4))) & 3); }
std::uint32_t WithOwn(std::uint32_t line, int k) { return line | (1u << (2 * (k + 4))); }

// Own stones in a row through the centre.
int RunThroughCentre(std::uint32_t line) {
    int run = 1;
    for (int k = 1; k <= 4 && CellOf(line, k) == 1; ++k) ++run;
    for (int k = -1; k >= -4 && CellOf(line, k) == 1; --k) ++run;
    return run;
}

Pattern Classify(std::uint32_t line) {
    if (Memo[line]) return static_cast<Pattern>(Memo[line] - 1);
    Pattern result = PatternNone;
    if (RunThroughCentre(line) >= 5) {
        result = PatternFive;
    } else {
        int fiveSquares = 0;
        for (int k = -4; k <= 4; ++k)
            if (k != 0 && CellOf(line, k) == 0 && RunThroughCentre(WithOwn(line, k)) >= 5)
                ++fiveSquares;
        if (fiveSquares >= 2) {
            result = PatternFlex4;
        } else if (fiveSquares == 1) {
            result = PatternBlock4;
        } else {
            // One more own stone: the best it leads to, one level down
            // (Flex4 -> Flex3, Block4 -> Block3, ..., Block2 -> Block1: two enum steps).
            for (int k = -4; k <= 4; ++k) {
                if (k == 0 || CellOf(line, k) != 0) continue;
                const Pattern next = Classify(WithOwn(line, k));
                const Pattern down = next >= PatternBlock2 && next <= PatternFlex4
                                         ? static_cast<Pattern>(next - 2)
                                         : PatternNone;
                if (down > result) result = down;
            }
        }
    }
    Memo[line] = static_cast<std::uint8_t>(result + 1);
    return result;
}

}  // namespace

Threat CombinePatterns(const std::uint8_t (&p)[4]) {
    int count[PatternCount] = {};
    for (const std::uint8_t q : p) ++count[q];
    if (count[PatternFive]) return ThreatFive;
    if (count[PatternFlex4] || count[PatternBlock4] >= 2) return ThreatFlexFour;
    if (count[PatternBlock4] && count[PatternFlex3]) return ThreatFourThree;
    if (count[PatternBlock4]) return ThreatFour;
    if (count[PatternFlex3] >= 2) return ThreatThreeThree;
    if (count[PatternFlex3]) return ThreatThree;
    return ThreatNone;
}

PatternPair StrongestPair(const std::uint8_t (&p)[4]) {
    PatternPair pair{0, 0};
    for (const std::uint8_t q : p) {
        if (q > pair.First) {
            pair.Second = pair.First;
            pair.First = q;
        } else if (q > pair.Second) {
            pair.Second = q;
        }
    }
    return pair;
}

void BuildPatterns() {
    std::memset(Memo, 0, sizeof Memo);
    for (std::uint32_t key = 0; key < (1u << 16); ++key) {
        for (int colour = 1; colour <= 2; ++colour) {
            std::uint32_t line = 1u << 8;  // own stone on the centre
            for (int k = -4; k <= 4; ++k) {
                if (k == 0) continue;
                const int cell = static_cast<int>((key >> KeyShift(k)) & 3);
                const int seen = cell == 0 ? 0 : cell == colour ? 1 : 2;
                line |= static_cast<std::uint32_t>(seen) << (2 * (k + 4));
            }
            LinePattern[colour - 1][key] = Classify(line);
        }
    }
}

namespace {
const bool PatternsReady = (BuildPatterns(), true);
}

}  // namespace quarn::strong
