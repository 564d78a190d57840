#include "vuzir/candidates.h"

#include <algorithm>
#include <functional>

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
    std::uint32_t keys[CandidateLimit];
    int held = 0;
    const int last = LastInteriorSquare;
    int s = BoardWidth + 1;

    // Step 1. The first CandidateLimit squares that score at all.
    for (; s <= last && held < CandidateLimit; ++s)
        if (scores[s] != 0) keys[held++] = RankKey(scores[s], s);

    // Step 2. A full list keeps its weakest key on top of a min-heap. Squares
    // come in SquareIndex order, so one that only ties the weakest score
    // ranks below it and stays out; a better one replaces the weakest (of the
    // weakest score, the last met).
    if (held == CandidateLimit) {
        constexpr std::greater<std::uint32_t> weaker;
        std::make_heap(keys, keys + held, weaker);
        std::uint16_t floor = static_cast<std::uint16_t>(keys[0] >> 16);
        for (; s <= last; ++s) {
            const std::uint16_t v = scores[s];
            if (v <= floor) continue;
            std::pop_heap(keys, keys + held, weaker);
            keys[held - 1] = RankKey(v, s);
            std::push_heap(keys, keys + held, weaker);
            floor = static_cast<std::uint16_t>(keys[0] >> 16);
        }
    }

    // Step 3. Best first.
    std::sort(keys, keys + held, std::greater<std::uint32_t>());
    for (int i = 0; i < held; ++i)
        list[i] = static_cast<std::uint16_t>(0xFFFF - (keys[i] & 0xFFFF));
    return static_cast<std::uint16_t>(held);
}

}  // namespace quarn
