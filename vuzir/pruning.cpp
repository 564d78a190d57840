#include "vuzir/pruning.h"

#include "UTypes/types.h"
#include "vuzir/board.h"
#include "vuzir/evaluation.h"
#include "vuzir/patterns.h"

namespace quarn {

namespace {

// Sums of line values over the four lines through a square.
constexpr std::uint16_t SumDoubleFour = 0x920;         // two fours
constexpr std::uint16_t SumFourOpenThree = 0x520;      // four plus open three
constexpr std::uint16_t SumOpenFourHighFour = 0x2120;  // open four plus higher four
constexpr std::uint16_t SumFourAndTwo = 0x4A0;         // four plus at least a two

// A threat move: bits 12-15 or bit 8, or bit 7 with bit 5 or 6 (a solid open
// three, an open four or a five alone; an open three or four with any other
// line at 0x10 or more).
constexpr std::uint16_t ThreatBits = 0xF1E0;
constexpr std::uint16_t ThreatFloor = 0xA0;

// Preparation rule. The cells -3..+3 of a PatternCode (mask 0x3FFF0), for the
// colour to move as CellCode 1 (or shifted right one bit for CellCode 2),
// holding only empty cells and stones of that colour at the offsets of one
// row; targets: bit 0 for offset -3 up to bit 6 for +3.
constexpr std::uint32_t PreparationCells = 0x3FFF0;
struct PreparationRow {
    std::uint32_t stones;
    std::uint8_t targets;
};
constexpr PreparationRow PreparationRows[12] = {
    {0x10, 48},      // +3         -> +1 +2
    {0x40, 84},      // +2         -> -1 +1 +3
    {0x100, 102},    // +1         -> -2 -1 +2 +3
    {0x1000, 51},    // -1         -> -3 -2 +1 +2
    {0x1010, 51},    // -1 +3      -> -3 -2 +1 +2
    {0x4000, 21},    // -2         -> -3 -1 +1
    {0x4010, 53},    // -2 +3      -> -3 -1 +1 +2
    {0x4040, 85},    // -2 +2      -> -3 -1 +1 +3
    {0x10000, 6},    // -3         -> -2 -1
    {0x10010, 54},   // -3 +3      -> -2 -1 +1 +2
    {0x10040, 86},   // -3 +2      -> -2 -1 +1 +3
    {0x10100, 102},  // -3 +1      -> -2 -1 +2 +3
};
// Quiet targets: more than a lone two, less than an open three.
constexpr std::uint16_t PreparationTargetLow = 0x20;

// The 11 cells sq-5s .. sq+5s as a PatternCode, sq-5s most significant.
inline std::uint32_t LineCode(int sq, int step) {
    std::uint32_t code = 0;
    for (int k = -5; k <= 5; ++k) code = code * 4 + Board[sq + k * step];
    return code;
}

// Quiet moves that would turn sq (a four plus a little) into a four plus an
// open three: mark the squares that add a second stone of the colour to move
// near sq in a line where sq makes only a two.
void MarkPreparations(std::uint16_t sq, std::uint8_t mover, const std::uint16_t* M) {
    for (int d = 0; d < 4; ++d) {
        const int step = DirectionStep[d];
        const std::uint32_t code = LineCode(sq, step);
        if ((PatternValue(mover, code) & 0xFFF0) != LineTwo) continue;
        std::uint32_t cells = code & PreparationCells;
        if (mover == CellOpp) cells >>= 1;
        for (const PreparationRow& row : PreparationRows) {
            if (row.stones != cells) continue;
            for (int k = -3; k <= 3; ++k) {
                if (!(row.targets >> (k + 3) & 1)) continue;
                const int target = sq + k * step;
                if (M[target] >= PreparationTargetLow && M[target] < LineOpenThree)
                    MarkThreatSquare(static_cast<std::uint16_t>(target));
            }
            break;
        }
    }
}

// X X X of the colour x with both neighbours empty, capped one square further
// by the other colour: bestO is the only square that opens it, and the square
// behind bestO defends too though it scores only a four. Appends that square
// (even if listed already) and returns the new length.
std::uint16_t AppendDefencePoint(std::uint16_t length, std::uint16_t* list, std::uint16_t bestO,
                                 std::uint8_t x) {
    const std::uint8_t y = static_cast<std::uint8_t>(CellOwn + CellOpp - x);
    const std::uint8_t shape[7] = {CellEmpty, CellEmpty, x, x, x, CellEmpty, y};
    for (int d = 0; d < 4; ++d) {
        for (int dir = 1; dir >= -1; dir -= 2) {
            const int step = dir * DirectionStep[d];
            bool match = true;
            for (int k = 0; k < 7 && match; ++k) match = Board[bestO + (k - 1) * step] == shape[k];
            if (match) {
                list[length] = static_cast<std::uint16_t>(bestO - step);
                return static_cast<std::uint16_t>(length + 1);
            }
        }
    }
    return length;
}

}  // namespace

std::uint16_t PruneCandidates(std::uint16_t& count, std::uint16_t* list,
                              const std::uint16_t* ownScores, const std::uint16_t* otherScores,
                              std::int16_t& result, std::uint8_t lastMoveThreat) {
    const std::uint16_t* M = ownScores;
    const std::uint16_t* O = otherScores;
    std::uint16_t length = count;
    result = PruneOpen;
    if (length == 0) return 0;

    // Survey the list as ranked.
    std::uint16_t bestM = list[0], bestO = list[0];
    std::uint16_t maxM = M[bestM], maxO = O[bestO];
    int nFive = 0, nOpenFour = 0, nFour = 0;
    for (std::uint16_t i = 0; i < length; ++i) {
        const std::uint16_t sq = list[i];
        if (M[sq] > maxM) {
            maxM = M[sq];
            bestM = sq;
        }
        if (O[sq] > maxO) {
            maxO = O[sq];
            bestO = sq;
        }
        if (O[sq] >= LineFive)
            ++nFive;
        else if (O[sq] >= LineOpenFour)
            ++nOpenFour;
        else if (O[sq] >= LineHighFour)
            ++nFour;
    }
    const bool lowThreat = maxO < LineOpenFour;

    // Keeps the entries passing keep(M, O) in order.
    auto keepIf = [&](auto keep) {
        std::uint16_t kept = 0;
        for (std::uint16_t i = 0; i < length; ++i)
            if (keep(M[list[i]], O[list[i]])) list[kept++] = list[i];
        length = kept;
    };

    // Classification: the first rule that matches.
    if (maxM >= LineFive) {
        list[0] = bestM;
        length = 1;
        result = PruneWinFive;
    } else if (maxO >= LineFive) {
        list[0] = bestO;
        if (nFive >= 2) {
            length = 0;
            result = PruneLossTwoFives;
        } else if (nOpenFour >= 2 && M[bestO] < LineFour) {
            length = 0;
            result = PruneLossOpenFour;
        } else {
            length = 1;
        }
    } else if (maxM >= SumDoubleFour) {
        list[0] = bestM;
        length = 1;
        result = PruneWinThreat;
    } else if ((nOpenFour >= 3 && maxO < SumOpenFourHighFour) || (nOpenFour == 2 && nFour >= 2)) {
        // More open-four points than one reply can block. Bit 3 of maxO comes
        // with the split open four x x x x . x, which a block may not settle.
        if (!(maxO & 8)) {
            keepIf([](std::uint16_t m, std::uint16_t) { return m >= LineFour; });
            if (length == 0) {
                list[0] = bestO;
                result = PruneLossOpenFour;
            }
        } else {
            keepIf([](std::uint16_t m, std::uint16_t o) {
                return m >= LineFour || o >= LineOpenFour;
            });
        }
    } else if (maxO >= LineOpenFour) {
        keepIf([](std::uint16_t m, std::uint16_t o) { return m >= LineFour || o >= LineHighFour; });
        if (nOpenFour == 1 && nFour == 1)
            length = AppendDefencePoint(length, list, bestO, Board[MoveStack[MoveCount]]);
    } else if (maxO >= SumDoubleFour) {
        keepIf([](std::uint16_t m, std::uint16_t o) { return m >= LineFour || o >= LineFour; });
    }

    // Mark the threat moves in ScoreSum; a mark may land outside the list.
    const std::uint8_t mover = Board[MoveStack[MoveCount]] == CellOpp ? CellOwn : CellOpp;
    for (std::uint16_t i = 0; i < length; ++i) {
        const std::uint16_t sq = list[i];
        const std::uint16_t m = M[sq];
        if ((m & ThreatBits) >= ThreatFloor) {
            MarkThreatSquare(sq);
        } else if (lastMoveThreat &&
                   ((maxO >= LineFive && (m >= LineOpenThree || maxM >= SumFourOpenThree)) ||
                    (O[sq] >= LineHighFour && m >= LineOpenThree))) {
            MarkThreatSquare(sq);
        }
        if (lowThreat && m >= SumFourAndTwo && m < SumFourOpenThree) MarkPreparations(sq, mover, M);
    }

    // Stable partition: marked entries first.
    std::uint16_t rest[CandidateRoom];
    std::uint16_t marked = 0, unmarked = 0;
    for (std::uint16_t i = 0; i < length; ++i) {
        if (ScoreSum[list[i]] == ThreatMark)
            list[marked++] = list[i];
        else
            rest[unmarked++] = list[i];
    }
    for (std::uint16_t i = 0; i < unmarked; ++i) list[marked + i] = rest[i];
    count = marked;
    return length;
}

}  // namespace quarn
