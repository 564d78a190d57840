#include "vuzir/evaluation.h"

#include <cstring>

#include "vuzir/board.h"
#include "vuzir/patterns.h"

namespace quarn {

std::uint16_t OwnScore[MaxSquares];
std::uint16_t OppScore[MaxSquares];
std::uint16_t ScoreSum[MaxSquares];
std::uint8_t BoardSnapshotStorage[BoardStorageSize];
std::uint8_t LineDirty[4][LineSlots];

void RescoreLine(std::uint16_t, std::uint16_t, std::int16_t) {}

void RefreshEvaluation() {
    if (PatternTablesPending) BuildPatternTables();
    std::memcpy(BoardSnapshotStorage, BoardStorage, sizeof BoardStorage);
}

void ResetEvaluation() {
    for (int s = BoardWidth + 1; s <= LastInteriorSquare; ++s) {
        OwnScore[s] = 0;
        OppScore[s] = 0;
    }
    std::memset(LineDirty, 0, sizeof LineDirty);
    std::memcpy(BoardSnapshotStorage, BoardStorage, sizeof BoardStorage);
}

}  // namespace quarn
