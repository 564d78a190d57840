// Per-square threat scores for both colours, kept up to date line by line.
#pragma once

#include <cstdint>

#include "UTypes/types.h"

namespace quarn {

// Indexed by SquareIndex; sums over the four lines of the pattern table value
// at the square's window. Arithmetic modulo 65536, compared unsigned.
extern std::uint16_t OwnScore[MaxSquares];  // for CellCode 1
extern std::uint16_t OppScore[MaxSquares];  // for CellCode 2
extern std::uint16_t ScoreSum[MaxSquares];  // Own + Opp, or ThreatMark

// The table value of each square's window in each family (FamilyRows ..),
// as of the snapshot: what a re-scored window takes back from the score.
extern std::uint16_t OwnLineValue[4][MaxSquares];
extern std::uint16_t OppLineValue[4][MaxSquares];

// Mark written into ScoreSum for a threat move by the pruning; it lasts until
// the next RefreshEvaluation, which restores the sum.
constexpr std::uint16_t ThreatMark = 0xFFFF;

// Squares whose ScoreSum holds a ThreatMark written since the last refresh,
// each once: the refresh restores just these instead of every square.
extern std::uint16_t MarkedSquares[MaxSquares];
extern std::uint16_t MarkedCount;

inline void MarkThreatSquare(std::uint16_t s) {
    if (ScoreSum[s] == ThreatMark) return;  // marked already, or the sum is the mark
    MarkedSquares[MarkedCount++] = s;
    ScoreSum[s] = ThreatMark;
}

// The Board as it stood at the end of the last refresh, same shape and indexing.
extern std::uint8_t BoardSnapshotStorage[BoardStorageSize];
inline constexpr std::uint8_t* BoardSnapshot = BoardSnapshotStorage + BoardMarginBefore;

// The MoveStack as it stood at the end of the last refresh. The stones on the
// Board are always those of the MoveStack, so a square that differs from the
// snapshot is in one of the two stacks: a refresh looks at those, not at
// every square.
extern std::uint16_t SnapshotStack[MoveStackSize];
extern std::uint16_t SnapshotCount;

// Dirty flags by family (FamilyRows .. FamilyDiagonals) and line index, all
// clear between refreshes; while set, the first and last changed square.
extern std::uint8_t LineDirty[4][LineSlots];
extern std::uint16_t LineLow[4][LineSlots];
extern std::uint16_t LineHigh[4][LineSlots];

// Lines re-scored since start-up; a statistic for tests and benchmarks.
extern std::uint32_t RescoredLineCount;

// Brings every square of line k of the family (FamilyRows ..) up to date
// with the Board, given that its changed squares since the snapshot all lie
// between low and high: the window values there replace the kept ones in the
// scores, and ScoreSum follows.
void RescoreLine(int family, int k, std::uint16_t low, std::uint16_t high);
// Brings the scores up to date with the Board, re-scoring only the lines that
// hold a changed square, and takes a new snapshot. Builds the pattern tables
// on its first call.
void RefreshEvaluation();

// Full recomputation, for checks: the sum over the four directions of the
// table value of the square's window read straight from the Board (cells past
// the border cell taken as empty).
std::uint16_t DirectLineScore(std::uint16_t s, std::uint8_t colour);
// True when OwnScore and OppScore of every square w+1..LastInteriorSquare
// equal their direct recomputation and ScoreSum their sum. Checked after
// every refresh in builds with assertions.
bool EvaluationMatchesBoard();

// The evaluation's share of a new game: scores 0, flags clear, no marks,
// snapshot of the (already emptied) Board and MoveStack.
void ResetEvaluation();

}  // namespace quarn
