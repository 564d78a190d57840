#include "vuzir/evaluation.h"

#include <cassert>
#include <cstring>

#include "vuzir/board.h"
#include "vuzir/patterns.h"

namespace quarn {

std::uint16_t OwnScore[MaxSquares];
std::uint16_t OppScore[MaxSquares];
std::uint16_t ScoreSum[MaxSquares];
std::uint8_t BoardSnapshotStorage[BoardStorageSize];
std::uint8_t LineDirty[4][LineSlots];

std::uint32_t RescoredLineCount = 0;

void RescoreLine(std::uint16_t first, std::uint16_t last, std::int16_t step) {
    const std::uint16_t* const ownTable = PatternTable[CellOwn - 1];
    const std::uint16_t* const oppTable = PatternTable[CellOpp - 1];
    constexpr std::uint32_t TenCells = (1u << 20) - 1;
    ++RescoredLineCount;

    // Codes of the window of `first` minus its last five cells, starting at
    // the border cell before the line.
    std::uint32_t oldCode = 0, newCode = 0;
    for (int j = -1; j <= 4; ++j) {
        oldCode = oldCode * 4 + BoardSnapshot[first + j * step];
        newCode = newCode * 4 + Board[first + j * step];
    }

    const auto update = [&](int p) {
        // Unchanged windows (most of a line) change nothing.
        if (oldCode == newCode) return;
        OppScore[p] =
            static_cast<std::uint16_t>(OppScore[p] + oppTable[newCode] - oppTable[oldCode]);
        OwnScore[p] =
            static_cast<std::uint16_t>(OwnScore[p] + ownTable[newCode] - ownTable[oldCode]);
    };

    // Slide the window one cell per square; cell p+5s is read up to the
    // border cell after the line, empty cells are shifted in past it.
    int p = first;
    while (p + 3 * step < last) {
        oldCode = ((oldCode & TenCells) << 2) | BoardSnapshot[p + 5 * step];
        newCode = ((newCode & TenCells) << 2) | Board[p + 5 * step];
        update(p);
        p += step;
    }
    do {
        oldCode = (oldCode & TenCells) << 2;
        newCode = (newCode & TenCells) << 2;
        update(p);
        p += step;
    } while (p <= last);
}

std::uint16_t DirectLineScore(std::uint16_t s, std::uint8_t colour) {
    const std::uint16_t* const table = PatternTable[colour - 1];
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
        sum = static_cast<std::uint16_t>(sum + table[code]);
    }
    return sum;
}

bool EvaluationMatchesBoard() {
    const int w = BoardWidth;
    for (int s = w + 1; s <= LastInteriorSquare; ++s) {
        const int column = s % w;
        const bool interior = column >= 1 && column <= w - 2;
        const auto square = static_cast<std::uint16_t>(s);
        const std::uint16_t own = interior ? DirectLineScore(square, CellOwn) : 0;
        const std::uint16_t opp = interior ? DirectLineScore(square, CellOpp) : 0;
        if (OwnScore[s] != own || OppScore[s] != opp) return false;
    }
    return true;
}

void RefreshEvaluation() {
    // Step 1. The tables exist from the first refresh of the process on.
    if (PatternTablesPending) BuildPatternTables();

    // Step 2. Mark the lines through every square changed since the snapshot.
    const int w = BoardWidth;
    const int lastSquare = LastInteriorSquare;
    for (int i = w + 1; i <= lastSquare; ++i) {
        if (Board[i] == BoardSnapshot[i]) continue;
        const int row = i / w, column = i % w;
        LineDirty[FamilyRows][row] = 1;
        LineDirty[FamilyColumns][column] = 1;
        LineDirty[FamilyAntiDiagonals][column + row] = 1;
        LineDirty[FamilyDiagonals][w - 1 + row - column] = 1;
    }

    // Steps 3-6. Re-score the marked lines family by family. Diagonals shorter
    // than five squares have no line and keep no score.
    const auto rescoreFamily = [&](int family, int from, int to, int step) {
        for (int k = from; k <= to; ++k) {
            if (!LineDirty[family][k]) continue;
            RescoreLine(LineFirst[family][k], LineLast[family][k], static_cast<std::int16_t>(step));
            LineDirty[family][k] = 0;
        }
    };
    rescoreFamily(FamilyRows, 1, w - 2, 1);
    rescoreFamily(FamilyColumns, 1, w - 2, w);
    rescoreFamily(FamilyAntiDiagonals, 6, 2 * w - 8, w - 1);
    rescoreFamily(FamilyDiagonals, 6, 2 * w - 8, w + 1);

    // Step 7.
    for (int i = w + 1; i <= lastSquare; ++i)
        ScoreSum[i] = static_cast<std::uint16_t>(OwnScore[i] + OppScore[i]);

    // Step 8.
    std::memcpy(BoardSnapshotStorage, BoardStorage, sizeof BoardStorage);
    assert(EvaluationMatchesBoard());
}

void ResetEvaluation() {
    // Every square, not only the interior of this size: a square that was
    // interior on a larger board is border now and must hold 0.
    std::memset(OwnScore, 0, sizeof OwnScore);
    std::memset(OppScore, 0, sizeof OppScore);
    std::memset(LineDirty, 0, sizeof LineDirty);
    std::memcpy(BoardSnapshotStorage, BoardStorage, sizeof BoardStorage);
}

}  // namespace quarn
