/*
 * Checks the board's geometry tables, the border ring, stone placement and take-back, and the two
 * incremental hashes for widths 7, 17 and 22. Squares are numbered row * w + column, and the
 * playable interior is the square less its outer ring. CheckFamily walks each line in coordinates
 * to test the line tables. PositionImage snapshots every piece of state a stone touches, so a
 * place and take-back can be compared byte for byte. ExpectHashOfBoard recomputes both hashes from
 * scratch to check the running values after each random move.
 */
#include "vuzir/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "vuzir/hash.h"

using namespace quarn;

namespace {

TEST(Hash, FirstKeysAndFinalSeed) {
    EXPECT_EQ(IndexKey[2][8], 3822206u);
    EXPECT_EQ(CheckKey[2][8], 0x03C8A3A6B90A9C86ull);
    EXPECT_EQ(IndexKey[1][8], 2573669u);
    EXPECT_EQ(CheckKey[1][8], 0x961BC8A9AEA526A4ull);
    EXPECT_EQ(IndexKey[2][460], 2360670u);
    EXPECT_EQ(IndexKey[1][460], 3054066u);
    EXPECT_EQ(HashSeed, 415957275u);
}

// An XOR of values all below 1 << 22 stays below it, and an XOR of even values stays even, so
// these per-key bounds are what let ExpectHashOfBoard assert the same of the running hashes.
TEST(Hash, KeysStayInTheirRanges) {
    for (int code = 1; code <= 2; ++code) {
        for (int s = FirstKeyedSquare; s <= LastKeyedSquare; ++s) {
            EXPECT_LT(IndexKey[code][s], 4194303u);
            EXPECT_EQ(CheckKey[code][s] & 1, 0u);
        }
    }
}

// Row and column 0 and w - 1 form the border ring, so an interior of side w - 2 remains.
bool Interior(int w, int row, int column) {
    return row >= 1 && row <= w - 2 && column >= 1 && column <= w - 2;
}

// Walks every line of a family square by square in coordinates and checks
// the tables against the interior squares found: the numbering of the lines,
// their ends, and that exactly the lines of five or more squares are listed.
void CheckFamily(int w, int family, int rowStep, int columnStep) {
    int listed = 0;
    for (int row = 0; row < w; ++row) {
        for (int column = 0; column < w; ++column) {
            // Start only where the previous square along the line is off the interior.
            if (!Interior(w, row, column) || Interior(w, row - rowStep, column - columnStep))
                continue;
            int length = 0;
            int r = row;
            int c = column;
            while (Interior(w, r, c)) {
                ++length;
                r += rowStep;
                c += columnStep;
            }
            const int first = row * w + column;
            const int last = (r - rowStep) * w + (c - columnStep);
            // Line numbers by family: rows by row, columns by column, anti-diagonals by row +
            // column, diagonals by row - column shifted by w - 1 so none is negative.
            const int k = family == FamilyRows            ? row
                          : family == FamilyColumns       ? column
                          : family == FamilyAntiDiagonals ? row + column
                                                          : (w - 1) + row - column;
            // Shorter lines are walked but not checked, since they cannot hold five in a row.
            if (length < 5) continue;
            ++listed;
            SCOPED_TRACE(::testing::Message()
                         << "w " << w << " family " << family << " line " << k);
            // The tables hold the smallest and the largest index.
            EXPECT_EQ(LineFirst[family][k], std::min(first, last));
            EXPECT_EQ(LineLast[family][k], std::max(first, last));
        }
    }
    const int n = w - 2;
    // With n = w - 2 there are n rows and n columns, all at least 5 long for these widths. Each
    // diagonal family has 2n - 1 lines, of lengths 1 to n and back, and dropping the four shortest
    // at each end leaves 2n - 9. For w = 7 that is one diagonal.
    EXPECT_EQ(listed, family <= FamilyColumns ? n : 2 * n - 9);
}

class Geometry : public ::testing::TestWithParam<int> {};

TEST_P(Geometry, StepsAndLineTablesMatchTheCoordinates) {
    const int w = GetParam();
    SetupBoard(static_cast<std::uint16_t>(w));
    EXPECT_EQ(BoardWidth, w);
    EXPECT_EQ(DirectionStep[0], 1);
    EXPECT_EQ(DirectionStep[1], w - 1);
    EXPECT_EQ(DirectionStep[2], w);
    EXPECT_EQ(DirectionStep[3], w + 1);
    EXPECT_EQ(LastInteriorSquare, (w - 2) * w + (w - 2));
    CheckFamily(w, FamilyRows, 0, 1);
    CheckFamily(w, FamilyColumns, 1, 0);
    CheckFamily(w, FamilyAntiDiagonals, 1, -1);
    CheckFamily(w, FamilyDiagonals, 1, 1);
}

// Border 3 on the ring, 0 inside and in every margin cell, also after a
// larger board left its border where the smaller board's margin is.
TEST_P(Geometry, BorderRingAndEmptyMargins) {
    const int w = GetParam();
    // Setting up 22 first leaves its border cells where a narrower board has margin, so this
    // checks that SetupBoard clears them.
    SetupBoard(22);
    SetupBoard(static_cast<std::uint16_t>(w));
    for (int i = -BoardMarginBefore; i <= BoardLastIndex; ++i) {
        const bool inSquare = i >= 0 && i < w * w;
        // Cells outside the w * w square are margin and must be empty; inside it only the ring is
        // border.
        const int expected = !inSquare                   ? CellEmpty
                             : Interior(w, i / w, i % w) ? CellEmpty
                                                         : CellBorder;
        ASSERT_EQ(Board[i], expected) << "cell " << i << " w " << w;
    }
    EXPECT_EQ(MoveCount, 0);
    EXPECT_EQ(IndexHash, 0u);
    EXPECT_EQ(CheckHash, 0u);
    EXPECT_EQ(RootNode, NoNode);
}

INSTANTIATE_TEST_SUITE_P(Widths, Geometry, ::testing::Values(7, 17, 22));

// For w = 7, anti-diagonal 6 runs from (1,5) = 12 to (5,1) = 36. Diagonal 6 is row = column, from
// 8 to 40.
TEST(Geometry, KnownLineEnds) {
    struct Line {
        int W, Family, K, First, Last;
    };
    const Line lines[] = {
        {7, FamilyAntiDiagonals, 6, 12, 36},
        {7, FamilyDiagonals, 6, 8, 40},
        {7, FamilyRows, 1, 8, 12},
        {7, FamilyColumns, 5, 12, 40},
        {22, FamilyAntiDiagonals, 6, 27, 111},
        {22, FamilyAntiDiagonals, 22, 64, 442},
        {22, FamilyDiagonals, 6, 38, 130},
        {22, FamilyDiagonals, 36, 353, 445},
        {22, FamilyRows, 1, 23, 42},
        {22, FamilyColumns, 20, 42, 460},
    };
    for (const Line& l : lines) {
        SetupBoard(static_cast<std::uint16_t>(l.W));
        EXPECT_EQ(LineFirst[l.Family][l.K], l.First) << l.W << " " << l.Family << " " << l.K;
        EXPECT_EQ(LineLast[l.Family][l.K], l.Last) << l.W << " " << l.Family << " " << l.K;
    }
    // The last setup was width 22, whose last interior square is 20 * 22 + 20 = 460.
    EXPECT_EQ(LastInteriorSquare, 460);
}

// Everything a stone changes, in one record.
struct PositionImage {
    std::uint8_t Cells[BoardStorageSize];
    std::uint16_t Stack[MoveStackSize];
    std::uint16_t Count;
    std::uint32_t Index;
    std::uint64_t Check;

    static PositionImage Take() {
        PositionImage p;
        std::memcpy(p.Cells, BoardStorage, sizeof p.Cells);
        std::memset(p.Stack, 0, sizeof p.Stack);
        // The stack holds entries 0 to MoveCount. Zeroing the rest first means entries left past
        // the top by a take-back do not enter the comparison.
        std::memcpy(p.Stack, MoveStack, (MoveCount + 1u) * sizeof MoveStack[0]);
        p.Count = MoveCount;
        p.Index = IndexHash;
        p.Check = CheckHash;
        return p;
    }
    bool operator==(const PositionImage& o) const {
        return std::memcmp(Cells, o.Cells, sizeof Cells) == 0 &&
               std::memcmp(Stack, o.Stack, sizeof Stack) == 0 && Count == o.Count &&
               Index == o.Index && Check == o.Check;
    }
};

TEST(Board, PlaceThenTakeBackRestoresEverything) {
    struct Case {
        int W, Column, Row, Code;
    };
    const Case cases[] = {
        {17, 8, 8, 2}, {17, 8, 8, 1}, {7, 1, 1, 1}, {7, 5, 5, 2}, {22, 20, 20, 1}, {22, 1, 20, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "w " << c.W << " at " << c.Column << "," << c.Row);
        SetupBoard(static_cast<std::uint16_t>(c.W));
        // Two stones first, so the tested stone is third and lands in MoveStack[3].
        PlaceStone(3, 2, CellOwn);
        PlaceStone(2, 3, CellOpp);
        const PositionImage before = PositionImage::Take();
        PlaceStone(static_cast<std::uint16_t>(c.Column), static_cast<std::uint16_t>(c.Row),
                   static_cast<std::uint8_t>(c.Code));
        EXPECT_EQ(MoveCount, 3);
        EXPECT_EQ(MoveStack[3], c.Row * c.W + c.Column);
        EXPECT_EQ(Board[c.Row * c.W + c.Column], c.Code);
        EXPECT_NE(CheckHash, before.Check);
        TakeBackStone();
        EXPECT_TRUE(PositionImage::Take() == before);
        EXPECT_EQ(RootNode, NoNode);
    }
}

// Recomputed from the Board: the XOR of the keys of every stone on it.
void ExpectHashOfBoard() {
    std::uint32_t index = 0;
    std::uint64_t check = 0;
    // Starts at BoardWidth + 1, square (1,1). Border cells in the range are skipped by the stone
    // test.
    for (int s = BoardWidth + 1; s <= LastInteriorSquare; ++s) {
        if (Board[s] == CellOwn || Board[s] == CellOpp) {
            index ^= IndexKey[Board[s]][s];
            check ^= CheckKey[Board[s]][s];
        }
    }
    ASSERT_EQ(IndexHash, index);
    ASSERT_EQ(CheckHash, check);
    ASSERT_LT(IndexHash, 1u << 22);
    ASSERT_EQ(CheckHash & 1, 0u);
}

// Random placements and take-backs: the hash always equals the XOR of the
// keys of the stones on the Board, whatever the order that led there.
TEST(Hash, IsTheXorOfTheStonesWhateverTheOrder) {
    // A fixed seed keeps the sequence, and so any failure, repeatable.
    std::mt19937 random(2026);
    for (int w : {7, 17, 22}) {
        SetupBoard(static_cast<std::uint16_t>(w));
        const int n = w - 2;
        for (int i = 0; i < 2000; ++i) {
            // Taking back about a third of the time, and always when the interior is full,
            // guarantees the search for an empty point below finds one.
            if (MoveCount > 0 && (random() % 3 == 0 || MoveCount == n * n)) {
                TakeBackStone();
            } else {
                int column;
                int row;
                do {
                    column = 1 + static_cast<int>(random() % n);
                    row = 1 + static_cast<int>(random() % n);
                } while (Board[row * w + column] != CellEmpty);
                PlaceStone(static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row),
                           static_cast<std::uint8_t>(1 + random() % 2));
            }
            ExpectHashOfBoard();
        }
    }
}

TEST(Hash, TwoMoveOrdersOneHash) {
    SetupBoard(17);
    PlaceStone(8, 8, CellOpp);
    PlaceStone(9, 8, CellOwn);
    PlaceStone(8, 9, CellOpp);
    const std::uint32_t index = IndexHash;
    const std::uint64_t check = CheckHash;
    ResetGame();
    EXPECT_EQ(IndexHash, 0u);
    EXPECT_EQ(CheckHash, 0u);
    PlaceStone(8, 9, CellOpp);
    PlaceStone(3, 3, CellOwn);
    PlaceStone(8, 8, CellOpp);
    // These take back (8,8) and (3,3), so the next two placements leave the same three stones as
    // before, reached by another order.
    TakeBackStone();
    TakeBackStone();
    PlaceStone(8, 8, CellOpp);
    PlaceStone(9, 8, CellOwn);
    EXPECT_EQ(IndexHash, index);
    EXPECT_EQ(CheckHash, check);
}

TEST(Board, ResetGameEmptiesTheInteriorOnly) {
    SetupBoard(17);
    std::uint8_t setUp[BoardStorageSize];
    std::memcpy(setUp, BoardStorage, sizeof setUp);
    for (int i = 1; i <= 15; ++i)
        PlaceStone(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i), CellOwn);
    PlaceStone(15, 1, CellOpp);
    ResetGame();
    EXPECT_EQ(BoardWidth, 17);
    EXPECT_EQ(MoveCount, 0);
    EXPECT_EQ(RootNode, NoNode);
    // ResetGame must restore the storage to exactly what SetupBoard left, ring and margins
    // included.
    EXPECT_EQ(std::memcmp(setUp, BoardStorage, sizeof setUp), 0);
}

}  // namespace
