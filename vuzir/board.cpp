/*
 * Holds the position on a bordered board and lays out its geometry for a given width. SetupBoard
 * must run first: it fills the direction steps and each line's first and last squares, marks the
 * whole w*w square as border, then ResetGame empties the interior, hash, node pool and finally the
 * evaluation snapshot. PlaceStone and TakeBackStone push and pop MoveStack and toggle the hash
 * with the stone's code.
 */
#include "vuzir/board.h"

#include <cstring>

#include "vuzir/evaluation.h"
#include "vuzir/hash.h"
#include "vuzir/nodepool.h"
#include "vuzir/reuse.h"
#include "vuzir/timecontrol.h"

namespace quarn {

std::uint16_t BoardWidth = 0;
std::int16_t DirectionStep[4] = {1, 0, 0, 0};
std::uint16_t LastInteriorSquare = 0;
std::uint16_t LineFirst[4][LineSlots];
std::uint16_t LineLast[4][LineSlots];
std::uint8_t BoardStorage[BoardStorageSize];
std::uint16_t MoveStack[MoveStackSize];
std::uint16_t MoveCount = 0;
std::uint32_t RootNode = NoNode;
std::uint8_t LastMoveThreat[3];

void SetupBoard(std::uint16_t w) {
    BoardWidth = w;
    DirectionStep[0] = 1;
    DirectionStep[1] = static_cast<std::int16_t>(w - 1);
    DirectionStep[2] = static_cast<std::int16_t>(w);
    DirectionStep[3] = static_cast<std::int16_t>(w + 1);
    // For w = 9 this gives 70, row 7 column 7, the last interior square.
    LastInteriorSquare = static_cast<std::uint16_t>(w * w - w - 2);

    for (int k = 1; k <= w - 2; ++k) {
        LineFirst[FamilyRows][k] = static_cast<std::uint16_t>(k * w + 1);
        LineLast[FamilyRows][k] = static_cast<std::uint16_t>(k * w + w - 2);
        LineFirst[FamilyColumns][k] = static_cast<std::uint16_t>(w + k);
        LineLast[FamilyColumns][k] = static_cast<std::uint16_t>((w - 2) * w + k);
    }
    // Diagonals are numbered by row + column (anti) and (w-1) + row - column;
    // t is the first row minus one of the lines that start below row 1.
    for (int k = 6; k <= 2 * w - 8; ++k) {
        const int t = k > w - 1 ? k - (w - 1) : 0;
        // For w = 9 and k = 10, t = 2: first is 34 (row 3, column 7) and last is 66 (row 7, column
        // 3), both on row + column = 10.
        LineFirst[FamilyAntiDiagonals][k] = static_cast<std::uint16_t>((t + 1) * (w - 1) + k);
        LineLast[FamilyAntiDiagonals][k] = static_cast<std::uint16_t>(k * w - (t + 1) * (w - 1));
        LineFirst[FamilyDiagonals][k] = static_cast<std::uint16_t>(t * (w + 1) + 2 * w - k);
        LineLast[FamilyDiagonals][k] = static_cast<std::uint16_t>(k * w - 2 - t * (w + 1));
    }

    std::memset(BoardStorage, CellEmpty, sizeof BoardStorage);
    // The whole square is painted as border so that ResetGame, clearing only rows and columns
    // 1..w-2, leaves the border ring.
    std::memset(Board, CellBorder, static_cast<std::size_t>(w) * w);
    ResetGame();
}

void ResetGame() {
    const int w = BoardWidth;
    MoveCount = 0;
    RootNode = NoNode;
    SearchBudget.store(0);
    for (int row = 1; row <= w - 2; ++row)
        std::memset(Board + row * w + 1, CellEmpty, static_cast<std::size_t>(w - 2));
    ResetHash();
    ReleaseAllNodes();
    // Last: the evaluation snapshots the emptied Board.
    ResetEvaluation();
}

void PlaceStone(std::uint16_t column, std::uint16_t row, std::uint8_t code) {
    const std::uint16_t s = SquareAt(column, row);
    Board[s] = code;
    // Pre-increment keeps entries at 1..MoveCount.
    MoveStack[++MoveCount] = s;
    ToggleStoneHash(code, s);
    FollowMove(s, code);
}

void TakeBackStone() {
    const std::uint16_t s = MoveStack[MoveCount];
    // The hash toggle needs the stone's code, so it runs before the cell is emptied.
    ToggleStoneHash(Board[s], s);
    Board[s] = CellEmpty;
    --MoveCount;
    RootNode = NoNode;  // a kept graph is never reused after a take-back
}

}  // namespace quarn
