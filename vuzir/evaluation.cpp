#include "vuzir/evaluation.h"

#include <cassert>
#include <cstring>

#include "vuzir/board.h"
#include "vuzir/patterns.h"

namespace quarn {

std::uint16_t OwnScore[MaxSquares];
std::uint16_t OppScore[MaxSquares];
std::uint16_t ScoreSum[MaxSquares];
std::uint16_t OwnLineValue[4][MaxSquares];
std::uint16_t OppLineValue[4][MaxSquares];
std::uint16_t MarkedSquares[MaxSquares];
std::uint16_t MarkedCount = 0;
std::uint8_t BoardSnapshotStorage[BoardStorageSize];
std::uint16_t SnapshotStack[MoveStackSize];
std::uint16_t SnapshotCount = 0;
std::uint8_t LineDirty[4][LineSlots];
std::uint16_t LineLow[4][LineSlots];
std::uint16_t LineHigh[4][LineSlots];

std::uint32_t RescoredLineCount = 0;

void RescoreLine(int family, int k, std::uint16_t low, std::uint16_t high) {
    constexpr std::uint32_t TenCells = (1u << 20) - 1;
    ++RescoredLineCount;
    // DirectionStep holds 1, w-1, w, w+1; the families are rows, columns,
    // anti-diagonals, diagonals.
    constexpr int DirectionOfFamily[4] = {0, 2, 1, 3};
    const int step = DirectionStep[DirectionOfFamily[family]];
    const int first = LineFirst[family][k], last = LineLast[family][k];
    std::uint16_t* const ownLine = OwnLineValue[family];
    std::uint16_t* const oppLine = OppLineValue[family];
    // Only windows within five cells of a change can hold new values.
    const int from = low - 5 * step, to = high + 5 * step;

    // Code of the window of `first` minus its last five cells, starting at
    // the border cell before the line.
    std::uint32_t code = 0;
    for (int j = -1; j <= 4; ++j) code = code * 4 + Board[first + j * step];

    // A window's new values replace the kept ones (those of the snapshot) in
    // the scores. Equal values change nothing; testing for them would cost a
    // mispredicted branch more often than it saves the stores.
    const auto update = [&](int p) {
        const std::uint32_t pair = PatternPairs[code];
        const std::uint16_t own = static_cast<std::uint16_t>(pair);
        const std::uint16_t opp = static_cast<std::uint16_t>(pair >> 16);
        OwnScore[p] = static_cast<std::uint16_t>(OwnScore[p] + own - ownLine[p]);
        OppScore[p] = static_cast<std::uint16_t>(OppScore[p] + opp - oppLine[p]);
        ownLine[p] = own;
        oppLine[p] = opp;
        ScoreSum[p] = static_cast<std::uint16_t>(OwnScore[p] + OppScore[p]);
    };

    // Slide the window one cell per square; cell p+5s is read up to the
    // border cell after the line, empty cells are shifted in past it.
    int p = first;
    while (p + 3 * step < last) {
        code = ((code & TenCells) << 2) | Board[p + 5 * step];
        if (p >= from) {
            if (p > to) return;
            update(p);
        }
        p += step;
    }
    do {
        code = (code & TenCells) << 2;
        if (p > to) return;
        if (p >= from) update(p);
        p += step;
    } while (p <= last);
}

std::uint16_t DirectLineScore(std::uint16_t s, std::uint8_t colour) {
    std::uint16_t sum = 0;
    for (int d = 0; d < 4; ++d) {
        const int step = DirectionStep[d];
        std::uint32_t cells[11] = {};
        cells[5] = Board[s];
        for (int side = -1; side <= 1; side += 2) {
            for (int j = 1; j <= 5; ++j) {
                cells[5 + side * j] = Board[s + side * j * step];
                if (cells[5 + side * j] == CellBorder) break;
            }
        }
        std::uint32_t code = 0;
        for (std::uint32_t cell : cells) code = code * 4 + cell;
        sum = static_cast<std::uint16_t>(sum + PatternValue(colour, code));
    }
    return sum;
}

bool EvaluationMatchesBoard() {
    // Every line scored afresh, window by window, into scratch sums: the same
    // values as DirectLineScore per square, at a fraction of its reads, so
    // that builds with assertions can afford it after every refresh.
    const int w = BoardWidth;
    constexpr std::uint32_t TenCells = (1u << 20) - 1;
    std::uint16_t own[MaxSquares] = {}, opp[MaxSquares] = {};
    bool linesMatch = true;
    const auto scoreLine = [&](int family, int first, int last, int step) {
        // Cells past the border cell at either end read as empty.
        const auto cell = [&](int q) -> std::uint32_t {
            return q < first - step || q > last + step ? std::uint32_t{CellEmpty} : Board[q];
        };
        std::uint32_t code = 0;
        for (int j = -5; j <= 4; ++j) code = code * 4 + cell(first + j * step);
        for (int p = first; p <= last; p += step) {
            code = ((code & TenCells) << 2) | cell(p + 5 * step);
            const std::uint16_t ownValue = PatternValue(CellOwn, code);
            const std::uint16_t oppValue = PatternValue(CellOpp, code);
            own[p] = static_cast<std::uint16_t>(own[p] + ownValue);
            opp[p] = static_cast<std::uint16_t>(opp[p] + oppValue);
            linesMatch = linesMatch && OwnLineValue[family][p] == ownValue &&
                         OppLineValue[family][p] == oppValue;
        }
    };
    for (int k = 1; k <= w - 2; ++k) {
        scoreLine(FamilyRows, LineFirst[FamilyRows][k], LineLast[FamilyRows][k], 1);
        scoreLine(FamilyColumns, LineFirst[FamilyColumns][k], LineLast[FamilyColumns][k], w);
    }
    for (int k = 6; k <= 2 * w - 8; ++k) {
        scoreLine(FamilyAntiDiagonals, LineFirst[FamilyAntiDiagonals][k],
                  LineLast[FamilyAntiDiagonals][k], w - 1);
        scoreLine(FamilyDiagonals, LineFirst[FamilyDiagonals][k], LineLast[FamilyDiagonals][k],
                  w + 1);
    }
    if (!linesMatch) return false;
    for (int s = w + 1; s <= LastInteriorSquare; ++s) {
        if (OwnScore[s] != own[s] || OppScore[s] != opp[s]) return false;
        if (ScoreSum[s] != static_cast<std::uint16_t>(own[s] + opp[s])) return false;
    }
    return true;
}

void RefreshEvaluation() {
    // The tables exist from the first refresh of the process on.
    if (PatternTablesPending) BuildPatternTables();

    // The threat marks of the last pruning give way to the sums.
    for (std::uint16_t i = 0; i < MarkedCount; ++i) {
        const std::uint16_t s = MarkedSquares[i];
        ScoreSum[s] = static_cast<std::uint16_t>(OwnScore[s] + OppScore[s]);
    }
    MarkedCount = 0;

    // Mark the lines through every square changed since the snapshot:
    // only stones of the two stacks can differ. Changed squares are kept to update the snapshot
    // once the lines are re-scored against it. Diagonals shorter than five squares have no line and
    // keep no score.
    const int w = BoardWidth;
    std::uint16_t changed[2 * MoveStackSize];
    int changedCount = 0;
    struct DirtyLine {
        std::uint8_t family, k;
    };
    DirtyLine dirty[4 * LineSlots];
    int dirtyCount = 0;
    // A dirty line keeps the first and last of its changed squares.
    const auto markLine = [&](int family, int k, std::uint16_t i) {
        if (!LineDirty[family][k]) {
            LineDirty[family][k] = 1;
            LineLow[family][k] = i;
            LineHigh[family][k] = i;
            dirty[dirtyCount++] = {static_cast<std::uint8_t>(family), static_cast<std::uint8_t>(k)};
        } else if (i < LineLow[family][k]) {
            LineLow[family][k] = i;
        } else if (i > LineHigh[family][k]) {
            LineHigh[family][k] = i;
        }
    };
    const auto note = [&](std::uint16_t i) {
        if (Board[i] == BoardSnapshot[i]) return;
        const int row = i / w, column = i % w;
        markLine(FamilyRows, row, i);
        markLine(FamilyColumns, column, i);
        const int anti = column + row, diagonal = w - 1 + row - column;
        if (anti >= 6 && anti <= 2 * w - 8) markLine(FamilyAntiDiagonals, anti, i);
        if (diagonal >= 6 && diagonal <= 2 * w - 8) markLine(FamilyDiagonals, diagonal, i);
        changed[changedCount++] = i;
    };
    for (int k = 1; k <= SnapshotCount; ++k) note(SnapshotStack[k]);
    for (int k = 1; k <= MoveCount; ++k) note(MoveStack[k]);

    // Steps 4-7. Re-score every marked line. Additions modulo 65536 commute,
    // so the order of the lines does not matter.
    for (int d = 0; d < dirtyCount; ++d) {
        const int family = dirty[d].family, k = dirty[d].k;
        RescoreLine(family, k, LineLow[family][k], LineHigh[family][k]);
        LineDirty[family][k] = 0;
    }

    // The snapshot: the changed squares (a square listed twice is
    // simply copied twice) and the stack.
    for (int i = 0; i < changedCount; ++i) BoardSnapshot[changed[i]] = Board[changed[i]];
    std::memcpy(SnapshotStack + 1, MoveStack + 1, MoveCount * sizeof MoveStack[0]);
    SnapshotCount = MoveCount;
    assert(EvaluationMatchesBoard());
    assert(std::memcmp(BoardSnapshotStorage, BoardStorage, sizeof BoardStorage) == 0);
}

void ResetEvaluation() {
    // Every square, not only the interior of this size: a square that was
    // interior on a larger board is border now and must hold 0.
    std::memset(OwnScore, 0, sizeof OwnScore);
    std::memset(OppScore, 0, sizeof OppScore);
    std::memset(ScoreSum, 0, sizeof ScoreSum);
    std::memset(OwnLineValue, 0, sizeof OwnLineValue);
    std::memset(OppLineValue, 0, sizeof OppLineValue);
    MarkedCount = 0;
    std::memset(LineDirty, 0, sizeof LineDirty);
    std::memcpy(BoardSnapshotStorage, BoardStorage, sizeof BoardStorage);
    std::memcpy(SnapshotStack + 1, MoveStack + 1, MoveCount * sizeof MoveStack[0]);
    SnapshotCount = MoveCount;
}

}  // namespace quarn
