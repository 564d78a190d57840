// The strong engine's position: stones, side to move, and for every empty
// square and colour the line patterns a stone there would make, their threat
// and their value. Play and Undo keep all of it up to date for the squares
// whose lines a stone crosses; a per-ply record restores the rest.
#pragma once

#include <cstdint>

#include "strong/layout.h"
#include "strong/pattern.h"

namespace quarn::strong {

class Position {
public:
    // An empty board of size x size (5..20) with colour 1 to move.
    void Reset(int size);

    int Size() const { return size_; }
    std::uint8_t Cell(Square s) const { return cells_[s]; }
    bool IsEmpty(Square s) const { return cells_[s] == CellEmpty; }
    std::uint8_t SideToMove() const { return side_; }
    void SetSideToMove(std::uint8_t colour);
    int StoneCount() const { return ply_; }
    // The stone placed k plies ago (k = 1: the last one); expects k <= StoneCount.
    Square RecentMove(int k) const { return record_[ply_ - k].Move; }
    // 64-bit key of stones and side to move.
    std::uint64_t Key() const { return key_; }

    // Places a stone of the side to move on the empty playing square s and
    // passes the move to the other side.
    void Play(Square s);
    // Places a stone of either colour without regard to turns (for setting
    // up a position); the side to move becomes the other colour.
    void Place(Square s, std::uint8_t colour);
    // Takes back the last stone; expects StoneCount() > 0.
    void Undo();

    // For an empty square: what a stone of colour would make (ThreatNone on
    // stones).
    Threat ThreatAt(std::uint8_t colour, Square s) const {
        return static_cast<Threat>(threat_[colour - 1][s]);
    }
    Pattern PatternAt(std::uint8_t colour, Square s, int direction) const {
        return static_cast<Pattern>(LinePattern[colour - 1][lineKey_[s][direction]]);
    }
    // Empty squares where colour would make exactly threat t.
    int ThreatCount(std::uint8_t colour, Threat t) const { return threatCount_[colour - 1][t]; }
    // Square value for colour (0 on stones), and its sum over the board.
    int Value(std::uint8_t colour, Square s) const { return value_[colour - 1][s]; }
    std::int32_t ValueSum(std::uint8_t colour) const { return valueSum_[colour - 1]; }
    // True when a stone lies within two squares (king's distance) of s.
    bool HasNeighbour(Square s) const { return near_[s] != 0; }

    // Playing squares in row order, Size()^2 of them.
    const Square* Squares() const { return squares_; }
    int SquareTotal() const { return size_ * size_; }

    // First empty square of colour's threat t in row order, NoSquare if none.
    Square FindThreat(std::uint8_t colour, Threat t) const;

    // Full recomputation of every cached figure from the stones alone; true
    // when the incremental state equals it. For checks in tests and debug builds.
    bool MatchesRecomputation() const;

private:
    // The squares whose lines a stone at s crosses: s itself, then for each
    // direction the squares 1..4 steps before and after it.
    static constexpr int TouchedCount = 1 + DirectionCount * 8;

    // One per stone: what Undo pops. The cached figures of the touched
    // squares are restored from here rather than recomputed.
    struct StateRecord {
        Square Move;
        std::uint8_t Colour;
        std::uint8_t SideBefore;
        std::uint64_t KeyBefore;
        std::int32_t ValueSumBefore[2];
        std::int32_t ThreatCountBefore[2][ThreatKinds];
        std::uint8_t ThreatBefore[TouchedCount][2];
        std::int16_t ValueBefore[TouchedCount][2];
    };

    void Refresh(Square s);
    LineKey ReadLineKey(Square s, int direction) const;
    void Put(Square s, std::uint8_t colour);

    int size_ = 0;
    std::uint8_t side_ = CellOwn;
    int ply_ = 0;
    std::uint64_t key_ = 0;
    std::uint8_t cells_[SquareCount];
    LineKey lineKey_[SquareCount][DirectionCount];
    std::uint8_t threat_[2][SquareCount];
    std::int16_t value_[2][SquareCount];
    std::uint8_t near_[SquareCount];
    std::int32_t valueSum_[2];
    std::int32_t threatCount_[2][ThreatKinds];
    std::uint64_t stoneKey_[2][SquareCount];
    Square squares_[MaxStones];
    StateRecord record_[MaxStones + 1];
};

}  // namespace quarn::strong
