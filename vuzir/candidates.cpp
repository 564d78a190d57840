#include "vuzir/candidates.h"

#include <algorithm>
#include <bit>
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

// Score classes, in the order of the scores: the bit length (1..16) and the
// two bits below the highest, so that a class spans at most a quarter of an
// octave. 0 is never asked for.
constexpr int ScoreClasses = 17 * 4;
inline std::uint8_t ScoreClass(std::uint16_t score) {
    const int length = std::bit_width(score);
    return static_cast<std::uint8_t>(length * 4 + (((score << 2) >> (length - 1)) & 3));
}

}  // namespace

std::uint16_t RankCandidates(std::uint16_t* list, const std::uint16_t* scores) {
    // The steps avoid branches that depend on the scores: on a middle-game
    // board a mispredicted branch per square or per comparison costs more
    // than the work itself.

    // Every square that scores, as a key. Most squares score nothing.
    std::uint32_t keys[MaxSquares + 8];
    int count = 0;
    const int last = LastInteriorSquare;
    int s = BoardWidth + 1;
    const auto take = [&](int square) {
        const std::uint16_t v = scores[square];
        keys[count] = RankKey(v, square);
        count += v != 0;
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
    const int held = count < CandidateLimit ? count : CandidateLimit;

    // With more than CandidateLimit, keep those in the score classes
    // that hold the best CandidateLimit: a class is the score's bit length and
    // its next two bits, in the order of the scores.
    std::uint32_t* chosen = keys;
    int chosenCount = count;
    std::uint32_t best[MaxSquares];
    if (count > CandidateLimit) {
        std::uint8_t classOf[MaxSquares];
        int perClass[ScoreClasses] = {};
        for (int i = 0; i < count; ++i) {
            classOf[i] = ScoreClass(static_cast<std::uint16_t>(keys[i] >> 16));
            ++perClass[classOf[i]];
        }
        int floor = ScoreClasses - 1;
        for (int atOrAbove = perClass[floor]; atOrAbove < CandidateLimit;)
            atOrAbove += perClass[--floor];
        chosenCount = 0;
        for (int i = 0; i < count; ++i) {
            best[chosenCount] = keys[i];
            chosenCount += classOf[i] >= floor;
        }
        chosen = best;
    }

    // Each key's place is the number of better keys (keys are
    // distinct); places past the list go to a spare slot. Many keys of one
    // class make this quadratic: a selection sort then.
    if (chosenCount <= 64) {
        std::uint32_t placed[CandidateLimit + 1];
        for (int i = 0; i < chosenCount; ++i) {
            int place = 0;
            for (int j = 0; j < chosenCount; ++j) place += chosen[j] > chosen[i];
            placed[place < CandidateLimit ? place : CandidateLimit] = chosen[i];
        }
        for (int i = 0; i < held; ++i)
            list[i] = static_cast<std::uint16_t>(0xFFFF - (placed[i] & 0xFFFF));
    } else {
        const std::greater<std::uint32_t> better;
        std::nth_element(chosen, chosen + held - 1, chosen + chosenCount, better);
        std::sort(chosen, chosen + held, better);
        for (int i = 0; i < held; ++i)
            list[i] = static_cast<std::uint16_t>(0xFFFF - (chosen[i] & 0xFFFF));
    }
    return static_cast<std::uint16_t>(held);
}

}  // namespace quarn
