#include "vuzir/candidates.h"

#include <algorithm>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "UTypes/types.h"
#include "vuzir/board.h"

namespace quarn {

namespace {

// Orders squares as the ranking does: higher score first, then the smaller
// SquareIndex. Distinct squares give distinct keys.
inline std::uint32_t RankKey(std::uint16_t score, int square) {
    return static_cast<std::uint32_t>(score) << 16 | static_cast<std::uint32_t>(0xFFFF - square);
}

}  // namespace

std::uint16_t RankCandidates(std::uint16_t* list, const std::uint16_t* scores) {
    // Step 1. Every square that scores, as a key. Most squares score nothing.
    std::uint32_t keys[MaxSquares];
    int count = 0;
    const int last = LastInteriorSquare;
    int s = BoardWidth + 1;
    const auto take = [&](int square) {
        const std::uint16_t v = scores[square];
        if (v != 0) keys[count++] = RankKey(v, square);
    };
#if defined(__SSE2__)
    // Eight squares at a time, skipped together when none scores.
    const __m128i zero = _mm_setzero_si128();
    for (; s + 7 <= last; s += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scores + s));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(v, zero)) == 0xFFFF) continue;
        for (int k = 0; k < 8; ++k) take(s + k);
    }
#endif
    for (; s <= last; ++s) take(s);

    // Step 2. The best CandidateLimit of them, best first.
    const int held = count < CandidateLimit ? count : CandidateLimit;
    const std::greater<std::uint32_t> better;
    if (count > held) std::nth_element(keys, keys + held - 1, keys + count, better);
    std::sort(keys, keys + held, better);
    for (int i = 0; i < held; ++i)
        list[i] = static_cast<std::uint16_t>(0xFFFF - (keys[i] & 0xFFFF));
    return static_cast<std::uint16_t>(held);
}

}  // namespace quarn
