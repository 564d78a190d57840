#include "strong/position.h"

#include <cassert>
#include <cstring>

#include "strong/params.h"
#include "vuzir/hash.h"

namespace quarn::strong {

namespace {

// The side-to-move bit: every stone key is even, so bit 0 is free.
constexpr std::uint64_t SecondToMoveKey = 1;

}  // namespace

void Position::Reset(int size) {
    size_ = size;
    side_ = CellOwn;
    ply_ = 0;
    key_ = 0;
    std::memset(cells_, CellBorder, sizeof cells_);
    std::memset(near_, 0, sizeof near_);
    std::memset(threat_, 0, sizeof threat_);
    std::memset(value_, 0, sizeof value_);
    std::memset(valueSum_, 0, sizeof valueSum_);
    std::memset(threatCount_, 0, sizeof threatCount_);
    std::memset(stoneKey_, 0, sizeof stoneKey_);
    int n = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Square s = SquareOf(x, y);
            cells_[s] = CellEmpty;
            squares_[n++] = s;
            // The Zobrist keys of the same point of quarn's bordered board.
            const int q = (y + 1) * (size + 2) + x + 1;
            stoneKey_[0][s] = CheckKey[1][q];
            stoneKey_[1][s] = CheckKey[2][q];
        }
    }
    for (int i = 0; i < n; ++i) {
        const Square s = squares_[i];
        for (int d = 0; d < DirectionCount; ++d) lineKey_[s][d] = ReadLineKey(s, d);
        ++threatCount_[0][ThreatNone];
        ++threatCount_[1][ThreatNone];
        Refresh(s);
    }
}

LineKey Position::ReadLineKey(Square s, int direction) const {
    LineKey lineKey = 0;
    for (int k = -4; k <= 4; ++k)
        if (k != 0)
            lineKey =
                static_cast<LineKey>(lineKey | cells_[s + k * Step[direction]] << KeyShift(k));
    return lineKey;
}

void Position::SetSideToMove(std::uint8_t colour) {
    if (colour != side_) key_ ^= SecondToMoveKey;
    side_ = colour;
}

void Position::Refresh(Square s) {
    for (int c = 0; c < 2; ++c) {
        --threatCount_[c][threat_[c][s]];
        valueSum_[c] -= value_[c][s];
        Threat threat = ThreatNone;
        int value = 0;
        if (cells_[s] == CellEmpty) {
            std::uint8_t p[DirectionCount];
            for (int d = 0; d < DirectionCount; ++d) {
                p[d] = LinePattern[c][lineKey_[s][d]];
                value += PatternWeight[p[d]];
            }
            threat = CombinePatterns(p);
            value += ThreatWeight[threat];
        }
        threat_[c][s] = threat;
        value_[c][s] = static_cast<std::int16_t>(value);
        ++threatCount_[c][threat];
        valueSum_[c] += value;
    }
}

void Position::Put(Square s, std::uint8_t colour) {
    StateRecord& r = record_[ply_++];
    r.Move = s;
    r.Colour = colour;
    r.SideBefore = side_;
    r.KeyBefore = key_;
    r.ValueSumBefore[0] = valueSum_[0];
    r.ValueSumBefore[1] = valueSum_[1];

    cells_[s] = colour;
    key_ ^= stoneKey_[colour - 1][s];
    SetSideToMove(Opponent(colour));
    for (int d = 0; d < DirectionCount; ++d) {
        const int step = Step[d];
        for (int k = 1; k <= 4; ++k) {
            lineKey_[s + k * step][d] =
                static_cast<LineKey>(lineKey_[s + k * step][d] | colour << KeyShift(-k));
            lineKey_[s - k * step][d] =
                static_cast<LineKey>(lineKey_[s - k * step][d] | colour << KeyShift(k));
        }
    }
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) ++near_[s + dy * Stride + dx];
    Refresh(s);
    for (int d = 0; d < DirectionCount; ++d) {
        for (int k = 1; k <= 4; ++k) {
            const Square a = static_cast<Square>(s + k * Step[d]);
            const Square b = static_cast<Square>(s - k * Step[d]);
            if (cells_[a] == CellEmpty) Refresh(a);
            if (cells_[b] == CellEmpty) Refresh(b);
        }
    }
}

void Position::Play(Square s) { Put(s, side_); }

void Position::Place(Square s, std::uint8_t colour) { Put(s, colour); }

void Position::Undo() {
    const StateRecord& r = record_[--ply_];
    const Square s = r.Move;
    cells_[s] = CellEmpty;
    for (int d = 0; d < DirectionCount; ++d) {
        const int step = Step[d];
        for (int k = 1; k <= 4; ++k) {
            lineKey_[s + k * step][d] =
                static_cast<LineKey>(lineKey_[s + k * step][d] & ~(3 << KeyShift(-k)));
            lineKey_[s - k * step][d] =
                static_cast<LineKey>(lineKey_[s - k * step][d] & ~(3 << KeyShift(k)));
        }
    }
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) --near_[s + dy * Stride + dx];
    Refresh(s);
    for (int d = 0; d < DirectionCount; ++d) {
        for (int k = 1; k <= 4; ++k) {
            const Square a = static_cast<Square>(s + k * Step[d]);
            const Square b = static_cast<Square>(s - k * Step[d]);
            if (cells_[a] == CellEmpty) Refresh(a);
            if (cells_[b] == CellEmpty) Refresh(b);
        }
    }
    key_ = r.KeyBefore;
    side_ = r.SideBefore;
    assert(valueSum_[0] == r.ValueSumBefore[0] && valueSum_[1] == r.ValueSumBefore[1]);
}

Square Position::FindThreat(std::uint8_t colour, Threat t) const {
    if (threatCount_[colour - 1][t] == 0) return NoSquare;
    const int total = SquareTotal();
    for (int i = 0; i < total; ++i)
        if (cells_[squares_[i]] == CellEmpty && threat_[colour - 1][squares_[i]] == t)
            return squares_[i];
    return NoSquare;
}

bool Position::MatchesRecomputation() const {
    // Stones written straight into an empty position, every figure then
    // read from the cells.
    Position fresh;
    fresh.Reset(size_);
    for (int i = 0; i < ply_; ++i) {
        const StateRecord& r = record_[i];
        fresh.cells_[r.Move] = r.Colour;
        fresh.key_ ^= stoneKey_[r.Colour - 1][r.Move];
    }
    if (side_ == 2) fresh.key_ ^= SecondToMoveKey;
    for (int i = 0; i < SquareTotal(); ++i) {
        const Square s = squares_[i];
        for (int d = 0; d < DirectionCount; ++d) fresh.lineKey_[s][d] = fresh.ReadLineKey(s, d);
        int stones = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const std::uint8_t c = fresh.cells_[s + dy * Stride + dx];
                stones += c == CellOwn || c == CellOpp;
            }
        fresh.near_[s] = static_cast<std::uint8_t>(stones);
        fresh.Refresh(s);
    }
    if (fresh.key_ != key_) return false;
    for (int c = 0; c < 2; ++c) {
        if (fresh.valueSum_[c] != valueSum_[c]) return false;
        for (int t = 0; t < ThreatKinds; ++t)
            if (fresh.threatCount_[c][t] != threatCount_[c][t]) return false;
    }
    for (int i = 0; i < SquareTotal(); ++i) {
        const Square s = squares_[i];
        if (fresh.cells_[s] != cells_[s] || fresh.near_[s] != near_[s]) return false;
        for (int d = 0; d < DirectionCount; ++d)
            if (fresh.lineKey_[s][d] != lineKey_[s][d]) return false;
        for (int c = 0; c < 2; ++c)
            if (fresh.threat_[c][s] != threat_[c][s] || fresh.value_[c][s] != value_[c][s])
                return false;
    }
    return true;
}

}  // namespace quarn::strong
