/*
 * Keeps each colour's threat and value for every empty square up to date as stones come and go,
 * along with their per-colour sums and per-threat counts, so readers never rescan the board. Reset
 * builds all of this for an empty board. Put saves the prior figures of the stone's square and of
 * the 32 squares within four of it on its lines, then patches line keys and refreshes those
 * squares. Undo restores exactly that record, so calls must pair last in, first out.
 * MatchesRecomputation rebuilds everything from the recorded stones and compares.
 */
#include "strong/position.h"

#include <cstring>

#include "strong/params.h"
#include "vuzir/hash.h"

namespace quarn::strong {

namespace {

// The side-to-move bit: every stone key is even, so bit 0 is free.
constexpr std::uint64_t SecondToMoveKey = 1;

// Threat and value of a square by its four line patterns, indexed by the
// patterns as the digits of a base-10 number (10^4 entries).
constexpr int CombinationCount = PatternCount * PatternCount * PatternCount * PatternCount;
// Filled once at static initialisation by BuildCombinations; Refresh reads them with the four
// directions' patterns as the thousands, hundreds, tens and units digits.
std::uint8_t CombinedThreat[CombinationCount];
std::int16_t CombinedValue[CombinationCount];

bool BuildCombinations() {
    for (int i = 0; i < CombinationCount; ++i) {
        // The index's digits are the four patterns: 6530 gives {6, 5, 3, 0}.
        const std::uint8_t p[DirectionCount] = {
            static_cast<std::uint8_t>(i / 1000), static_cast<std::uint8_t>(i / 100 % 10),
            static_cast<std::uint8_t>(i / 10 % 10), static_cast<std::uint8_t>(i % 10)};
        const Threat t = CombinePatterns(p);
        // Value is the threat weight, plus each line's pattern weight, plus the pair weight of the
        // two strongest: {6, 6, 0, 0}, two open threes, gives 382 + 70 + 70 + 258 = 780.
        int value = ThreatWeight[t];
        for (const std::uint8_t q : p) value += PatternWeight[q];
        const PatternPair pair = StrongestPair(p);
        value += PairWeight[pair.First][pair.Second];
        CombinedThreat[i] = t;
        CombinedValue[i] = static_cast<std::int16_t>(value);
    }
    return true;
}
const bool CombinationsReady = BuildCombinations();
static_assert(PatternCount == 10, "patterns are the decimal digits of a combination");

}  // namespace

void Position::Reset(int size) {
    size_ = size;
    side_ = CellOwn;
    ply_ = 0;
    key_ = 0;
    // Every cell starts as border, then the playing area is opened below, so the padding reads as
    // wall in all line keys.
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
    // Line keys are read only after the whole playing area is empty. Each ThreatNone count is
    // raised first because Refresh begins by removing the count of the square's old threat, which
    // memset left at ThreatNone.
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
    // Bit 0 of the key flips only on a real change of side, so setting the same side twice leaves
    // the hash alone.
    if (colour != side_) key_ ^= SecondToMoveKey;
    side_ = colour;
}

void Position::Refresh(Square s) {
    for (int c = 0; c < 2; ++c) {
        // The square's old share leaves the counts and the sum before the new one is added, which
        // keeps both totals equal to the per-square tables.
        --threatCount_[c][threat_[c][s]];
        valueSum_[c] -= value_[c][s];
        Threat threat = ThreatNone;
        int value = 0;
        if (cells_[s] == CellEmpty) {
            const std::uint8_t* table = LinePattern[c];
            const LineKey* key = lineKey_[s];
            const int i =
                ((table[key[0]] * 10 + table[key[1]]) * 10 + table[key[2]]) * 10 + table[key[3]];
            threat = static_cast<Threat>(CombinedThreat[i]);
            value = CombinedValue[i];
        }
        threat_[c][s] = threat;
        value_[c][s] = static_cast<std::int16_t>(value);
        ++threatCount_[c][threat];
        valueSum_[c] += value;
    }
}

void Position::Put(Square s, std::uint8_t colour) {
    // Everything Undo needs is saved before any change: side, key, both sums and counts, and the
    // threat and value of every touched square.
    StateRecord& r = record_[ply_++];
    r.Move = s;
    r.Colour = colour;
    r.SideBefore = side_;
    r.KeyBefore = key_;
    std::memcpy(r.ValueSumBefore, valueSum_, sizeof valueSum_);
    std::memcpy(r.ThreatCountBefore, threatCount_, sizeof threatCount_);
    Square touched[TouchedCount];
    // Touched order is s first, then for each direction the pair s + k step, s - k step for k = 1
    // to 4. Undo walks the same order, so direction d at distance k sits at entry 1 + 8d + 2(k -
    // 1), with the minus side in the next entry.
    touched[0] = s;
    for (int d = 0, i = 1; d < DirectionCount; ++d) {
        for (int k = 1; k <= 4; ++k) {
            touched[i++] = static_cast<Square>(s + k * Step[d]);
            touched[i++] = static_cast<Square>(s - k * Step[d]);
        }
    }
    for (int i = 0; i < TouchedCount; ++i) {
        const Square t = touched[i];
        r.ThreatBefore[i][0] = threat_[0][t];
        r.ThreatBefore[i][1] = threat_[1][t];
        r.ValueBefore[i][0] = value_[0][t];
        r.ValueBefore[i][1] = value_[1][t];
    }

    cells_[s] = colour;
    key_ ^= stoneKey_[colour - 1][s];
    SetSideToMove(Opponent(colour));
    for (int d = 0; d < DirectionCount; ++d) {
        const int step = Step[d];
        for (int k = 1; k <= 4; ++k) {
            // A cell k steps ahead sees s at offset -k, and one k steps behind sees it at +k; OR
            // is enough because that field held 0 while s was empty.
            lineKey_[s + k * step][d] =
                static_cast<LineKey>(lineKey_[s + k * step][d] | colour << KeyShift(-k));
            lineKey_[s - k * step][d] =
                static_cast<LineKey>(lineKey_[s - k * step][d] | colour << KeyShift(k));
        }
    }
    // near_ counts the stones in the 5x5 box around each cell, including this stone for its own
    // square.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) ++near_[s + dy * Stride + dx];
    // Only s and the empty touched squares are refreshed: stones already hold ThreatNone and 0,
    // and wall cells are never empty, so no figures are computed for them.
    for (int i = 0; i < TouchedCount; ++i)
        if (i == 0 || cells_[touched[i]] == CellEmpty) Refresh(touched[i]);
}

void Position::Play(Square s) { Put(s, side_); }

void Position::Place(Square s, std::uint8_t colour) { Put(s, colour); }

void Position::Undo() {
    // Undo takes the newest record, so it reverses only the last Put; the touched squares get
    // their saved figures back instead of being recomputed.
    const StateRecord& r = record_[--ply_];
    const Square s = r.Move;
    cells_[s] = CellEmpty;
    for (int d = 0, i = 1; d < DirectionCount; ++d) {
        const int step = Step[d];
        for (int k = 1; k <= 4; ++k, i += 2) {
            const Square a = static_cast<Square>(s + k * step);
            const Square b = static_cast<Square>(s - k * step);
            lineKey_[a][d] = static_cast<LineKey>(lineKey_[a][d] & ~(3 << KeyShift(-k)));
            lineKey_[b][d] = static_cast<LineKey>(lineKey_[b][d] & ~(3 << KeyShift(k)));
            threat_[0][a] = r.ThreatBefore[i][0];
            threat_[1][a] = r.ThreatBefore[i][1];
            value_[0][a] = r.ValueBefore[i][0];
            value_[1][a] = r.ValueBefore[i][1];
            threat_[0][b] = r.ThreatBefore[i + 1][0];
            threat_[1][b] = r.ThreatBefore[i + 1][1];
            value_[0][b] = r.ValueBefore[i + 1][0];
            value_[1][b] = r.ValueBefore[i + 1][1];
        }
    }
    threat_[0][s] = r.ThreatBefore[0][0];
    threat_[1][s] = r.ThreatBefore[0][1];
    value_[0][s] = r.ValueBefore[0][0];
    value_[1][s] = r.ValueBefore[0][1];
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) --near_[s + dy * Stride + dx];
    // The sums and counts are copied back whole, which undoes every Refresh of this move at once.
    std::memcpy(valueSum_, r.ValueSumBefore, sizeof valueSum_);
    std::memcpy(threatCount_, r.ThreatCountBefore, sizeof threatCount_);
    key_ = r.KeyBefore;
    side_ = r.SideBefore;
}

Square Position::FindThreat(std::uint8_t colour, Threat t) const {
    // A zero count answers at once. Otherwise the first match in Reset's row-major order (y outer,
    // x inner) is returned, or NoSquare if none matches.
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
    // Fresh's counts are already consistent from Reset, so each Refresh below only moves one
    // square's share.
    for (int i = 0; i < ply_; ++i) {
        const StateRecord& r = record_[i];
        fresh.cells_[r.Move] = r.Colour;
        fresh.key_ ^= stoneKey_[r.Colour - 1][r.Move];
    }
    // Side 2 to move means bit 0 is set, as SetSideToMove leaves it; fresh's own side is not
    // changed, and only its key is compared.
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
    // Returns false at the first difference: key, then sums and counts, then each square's cell,
    // near count, line keys and both colours' figures.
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
