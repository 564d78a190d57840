#include "vuzir/openboard.h"

#include <limits>

#include "UTypes/types.h"
#include "vuzir/board.h"

namespace quarn {

// The crowding sums are formed in x87 extended precision and rounded to a
// double after each direction: the rounding decides between squares whose
// exact values tie (the four centre squares of an even board), so a platform
// without an 80-bit long double would pick different moves.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the open-board rule needs an 80-bit extended long double");

namespace {

constexpr double FreeSlot = 10000.0;  // above any crowding value (at most 8)

// Steps from e along step until the first cell that is not empty, that cell
// included. The border ring ends every scan.
inline int DistanceToObstacle(int e, int step) {
    int k = 1;
    while (Board[e + k * step] == CellEmpty) ++k;
    return k;
}

}  // namespace

double CrowdingValue(std::uint16_t q) {
    const int w = BoardWidth;
    const int limit = w * (w - 1);
    double total = 0.0;
    int count = 0;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            const std::int16_t e = static_cast<std::int16_t>(q + dx + dy * w);
            if (e < 1 || e >= limit || Board[e] != CellEmpty) continue;
            ++count;
            for (int d = 0; d < 4; ++d) {
                const int a = DistanceToObstacle(e, -DirectionStep[d]);
                const int b = DistanceToObstacle(e, DirectionStep[d]);
                long double sum = 1.0L / static_cast<long double>(a * a * a);
                sum = sum + static_cast<long double>(total);
                sum = sum + 1.0L / static_cast<long double>(b * b * b);
                total = static_cast<double>(sum);
            }
        }
    }
    const long double mean = static_cast<long double>(total) / static_cast<long double>(count);
    return static_cast<double>(mean);
}

std::uint16_t OpenBoardCandidates(std::uint16_t* list) {
    // Sorted ascending; among equal values the square visited first stays first.
    double value[CandidateLimit];
    std::uint16_t square[CandidateLimit] = {};
    for (double& v : value) v = FreeSlot;

    const int w = BoardWidth;
    for (int row = 1; row <= w - 2; ++row) {
        for (int column = 1; column <= w - 2; ++column) {
            const std::uint16_t q = static_cast<std::uint16_t>(row * w + column);
            if (Board[q] != CellEmpty) continue;
            const double v = CrowdingValue(q);
            int j = 0;
            while (j < CandidateLimit && !(value[j] > v)) ++j;
            if (j == CandidateLimit) continue;
            for (int k = CandidateLimit - 1; k > j; --k) {
                value[k] = value[k - 1];
                square[k] = square[k - 1];
            }
            value[j] = v;
            square[j] = q;
        }
    }

    std::uint16_t count = 0;
    while (count < CandidateLimit && value[count] != FreeSlot) {
        list[count] = square[count];
        ++count;
    }
    return count;
}

}  // namespace quarn
