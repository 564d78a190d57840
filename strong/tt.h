// Transposition table: buckets of five entries, one cache line each, aged by
// a generation counter so a new search needs no wipe.
#pragma once

#include <cstddef>
#include <cstdint>

#include "strong/layout.h"

namespace quarn::strong {

enum Bound : std::uint8_t { BoundNone = 0, BoundUpper = 1, BoundLower = 2, BoundExact = 3 };

// 12 bytes: the key's high 32 bits, score (mate scores relative to this
// node), best move, draft in plies, generation (high 6 bits) and bound (low 2).
struct TtEntry {
    std::uint32_t Check;
    std::int16_t Score;
    Square Move;
    std::int8_t Depth;
    std::uint8_t GenerationBound;
    std::uint16_t Unused;

    Bound GetBound() const { return static_cast<Bound>(GenerationBound & 3); }
};
static_assert(sizeof(TtEntry) == 12, "five entries and a pad fill a cache line");

struct TtBucket {
    TtEntry Entry[5];
    std::uint32_t Unused;
};
static_assert(sizeof(TtBucket) == 64, "one bucket per cache line");

class TranspositionTable {
public:
    TranspositionTable() = default;
    ~TranspositionTable();
    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;

    // Largest power-of-two number of buckets within bytes (at least one);
    // the old contents are dropped. Pages are touched only as entries are
    // written. False when the memory cannot be had (the table is then empty).
    bool Resize(std::size_t bytes);
    std::size_t Bytes() const { return buckets_ * sizeof(TtBucket); }
    // Forgets everything.
    void Clear();
    // A new search: entries of older searches become the first to go.
    void NewSearch() { generation_ = static_cast<std::uint8_t>((generation_ + 4) & 0xFC); }

    // The entry for key, or null.
    const TtEntry* Probe(std::uint64_t key) const;
    void Store(std::uint64_t key, int score, Square move, int depth, Bound bound);

private:
    TtBucket* table_ = nullptr;
    std::size_t buckets_ = 0;
    std::uint8_t generation_ = 0;
};

}  // namespace quarn::strong
