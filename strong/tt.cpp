/*
 * Implements the transposition table as a power-of-two array of buckets: a key's low bits pick the
 * bucket and its high 32 bits are kept as a check. Resize allocates zeroed buckets. Probe returns
 * the first entry of the bucket whose check matches and whose bound is set. Store overwrites the
 * matching or empty entry, else the one least worth keeping. Entries carry the generation in their
 * high six bits, so NewSearch between searches is what ages them.
 */
#include "strong/tt.h"

#include <cstdlib>
#include <cstring>

namespace quarn::strong {

TranspositionTable::~TranspositionTable() { std::free(table_); }

bool TranspositionTable::Resize(std::size_t bytes) {
    std::size_t buckets = 1;
    while (buckets * 2 * sizeof(TtBucket) <= bytes) buckets *= 2;
    if (buckets == buckets_ && table_) return true;
    std::free(table_);
    // calloc of a large block maps fresh zero pages: nothing is resident
    // until written.
    table_ = static_cast<TtBucket*>(std::calloc(buckets, sizeof(TtBucket)));
    buckets_ = table_ ? buckets : 0;
    return table_ != nullptr;
}

void TranspositionTable::Clear() {
    if (table_) std::memset(table_, 0, buckets_ * sizeof(TtBucket));
    generation_ = 0;
}

const TtEntry* TranspositionTable::Probe(std::uint64_t key) const {
    if (!buckets_) return nullptr;
    // The mask works only because buckets_ is a power of two.
    const TtBucket& b = table_[key & (buckets_ - 1)];
    const std::uint32_t check = static_cast<std::uint32_t>(key >> 32);
    for (const TtEntry& e : b.Entry)
        if (e.Check == check && e.GetBound() != BoundNone) return &e;
    return nullptr;
}

void TranspositionTable::Store(std::uint64_t key, int score, Square move, int depth, Bound bound) {
    if (!buckets_) return;
    TtBucket& b = table_[key & (buckets_ - 1)];
    const std::uint32_t check = static_cast<std::uint32_t>(key >> 32);
    // The same position, else the entry worth least: shallow and old.
    TtEntry* victim = &b.Entry[0];
    int worst = 1 << 30;
    for (TtEntry& e : b.Entry) {
        if (e.Check == check || e.GetBound() == BoundNone) {
            victim = &e;
            break;
        }
        // Masking to 0xFC keeps the distance right across the uint8 wrap. With generation_ 8 and
        // an entry of generation 0, age is 2, so worth is Depth - 8.
        const int age = ((generation_ - (e.GenerationBound & 0xFC)) & 0xFC) / 4;
        const int worth = e.Depth - 4 * age;
        if (worth < worst) {
            worst = worth;
            victim = &e;
        }
    }
    // Keep a deeper result of this search for the same position unless the
    // new one is exact.
    const bool same = victim->Check == check && victim->GetBound() != BoundNone;
    // A deeper non-exact result from this same search wins; only its move is refreshed.
    if (same && (victim->GenerationBound & 0xFC) == generation_ && victim->Depth > depth &&
        bound != BoundExact) {
        if (move != NoSquare) victim->Move = move;
        return;
    }
    victim->Check = check;
    victim->Score = static_cast<std::int16_t>(score);
    // A store without a move keeps the old move of the same position.
    if (move != NoSquare || !same) victim->Move = move;
    victim->Depth = static_cast<std::int8_t>(depth);
    victim->GenerationBound = static_cast<std::uint8_t>(generation_ | bound);
}

}  // namespace quarn::strong
