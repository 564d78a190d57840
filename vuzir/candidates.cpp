#include "vuzir/candidates.h"

#include "UTypes/types.h"
#include "vuzir/board.h"

namespace quarn {

std::uint16_t RankCandidates(std::uint16_t* list, const std::uint16_t* scores) {
    // heldScore[i] is the score of list[i]; kept descending, equal scores in
    // the order met.
    std::uint16_t heldScore[CandidateLimit];
    std::uint16_t held = 0;

    for (std::uint16_t s = static_cast<std::uint16_t>(BoardWidth + 1); s <= LastInteriorSquare;
         ++s) {
        const std::uint16_t v = scores[s];
        if (v == 0) continue;
        std::uint16_t pos;
        if (held < CandidateLimit) {
            pos = held++;
        } else {
            if (v <= heldScore[CandidateLimit - 1]) continue;
            pos = CandidateLimit - 1;  // the old last entry drops out
        }
        while (pos > 0 && heldScore[pos - 1] < v) {
            list[pos] = list[pos - 1];
            heldScore[pos] = heldScore[pos - 1];
            --pos;
        }
        list[pos] = s;
        heldScore[pos] = v;
    }
    return held;
}

}  // namespace quarn
