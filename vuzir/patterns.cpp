#include "vuzir/patterns.h"

#include <cstring>

#include "UTypes/types.h"

namespace quarn {

std::uint32_t PatternPairs[PatternCodeCount];
std::uint8_t PatternTablesPending = 1;
const std::uint16_t BaseValues[14] = {0, 0,    0,    16,   0, 16,    144,
                                      0, 1168, 3216, 5264, 0, 21648, 21648};

static_assert(sizeof PatternPairs == 16u << 20, "4^11 pairs of 16-bit values");

namespace {

// The rule is written for the stones of CellCode 1 ("own"); a blocker is an
// opponent stone or the border. Positions k run -5..+5 around the centre.
struct LineCells {
    std::uint8_t Cell[11];  // Cell[k + 5]

    bool Own(int k) const { return Cell[k + 5] == CellOwn; }
    bool Blocker(int k) const { return Cell[k + 5] >= CellOpp; }
};

// Reach of the centre: the nearest blocker on each side (+-6 when none within
// five cells) and the farthest own stone before it within four cells (0 when
// none).
struct LineReach {
    int Left, Right;
    int L1, R1;
};

struct WindowClass {
    int Own;       // n: own stones in the window
    int Adjacent;  // A: own stones at -1 and +1 inside the window
    int Gap;       // first window: largest k != 0 not own (+5 if none); second: smallest (-5)
    int Closed;
    int Class;  // x = 3n + bonus - closed
};

WindowClass ClassifyWindow(const LineCells& c, const LineReach& r, int lo, int hi, bool second) {
    int n = 0;
    int notOwn = 0;  // G, the centre included
    int gap = second ? -5 : 5;
    bool gapFound = false;
    for (int k = lo; k <= hi; ++k) {
        if (c.Own(k)) {
            ++n;
            continue;
        }
        ++notOwn;
        // First window: the largest such k; second window: the smallest.
        if (k != 0 && (!second || !gapFound)) {
            gap = k;
            gapFound = true;
        }
    }
    int adjacent = 0;
    if (lo <= -1 && c.Own(-1)) ++adjacent;
    if (hi >= 1 && c.Own(1)) ++adjacent;

    const int both = (n == 4 && lo < 0 && hi > 0) ? 1 : 0;
    const bool endTouchesBlocker =
        (c.Own(lo) && c.Blocker(lo - 1)) || (c.Own(hi) && c.Blocker(hi + 1));
    int closed = (endTouchesBlocker || r.Right - r.Left == 6) ? 1 : 0;
    // The bonus sees `closed` before the five-cell and next-to-centre rules.
    const bool startsAtCentre = lo == 0 && c.Own(1);
    const bool endsAtCentre = hi == 0 && c.Own(-1);
    const bool bonus = n == 4 || (n == 3 && !closed && (startsAtCentre || endsAtCentre));
    if ((hi - lo == 4 && notOwn > 1 - both) || ((r.Left == -1 || r.Right == 1) && n < 4))
        closed = 1;
    const int finalBonus = (bonus || (n == 3 && !closed)) ? 1 : 0;
    if (n <= 1 && closed) adjacent = 0;
    return {n, adjacent, gap, closed, 3 * n + finalBonus - closed};
}

// Value of an own stone on the empty centre for a line that is not dead: six
// or more free cells through the centre and an own stone in reach.
std::uint16_t LiveLineValue(std::uint32_t code, const LineReach& r) {
    LineCells c;
    for (int k = -5; k <= 5; ++k)
        c.Cell[k + 5] = static_cast<std::uint8_t>((code >> (2 * (5 - k))) & 3);
    const int left = r.Left, right = r.Right, L1 = r.L1, R1 = r.R1;

    std::uint16_t value;
    bool solidOpenThree = false;
    if (R1 - L1 <= 4) {
        const WindowClass win = ClassifyWindow(c, r, L1, R1, false);
        value = static_cast<std::uint16_t>(BaseValues[win.Class] + win.Adjacent);
        solidOpenThree =
            win.Own == 2 && !win.Closed && R1 - L1 == 2 && left <= L1 - 3 && right >= R1 + 3;
    } else {
        int rw = 0;  // right end of the first window
        for (int k = 1; k <= L1 + 4; ++k)
            if (c.Own(k)) rw = k;
        int lw2 = 0;  // left end of the second window
        for (int k = -1; k >= R1 - 4; --k)
            if (c.Own(k)) lw2 = k;

        const WindowClass first = ClassifyWindow(c, r, L1, rw, false);
        const WindowClass second = ClassifyWindow(c, r, lw2, R1, true);
        const auto strength = [](const WindowClass& win) {
            return static_cast<std::uint16_t>((1u << win.Class) + win.Adjacent);
        };
        const bool firstDominates = strength(first) >= strength(second);
        const WindowClass& dom = firstDominates ? first : second;
        const WindowClass& other = firstDominates ? second : first;
        value = static_cast<std::uint16_t>(BaseValues[dom.Class] + dom.Adjacent);
        // The other shape counts at its own class when closed, two less when open.
        const std::uint16_t d = static_cast<std::uint16_t>(
            BaseValues[other.Class + 2 * other.Closed - 2] + other.Adjacent);
        // Merge only when the other shape does not need the dominant one's gap.
        const bool merge = firstDominates ? (first.Gap < lw2 && right - first.Gap > 5)
                                          : (second.Gap > rw && second.Gap - left > 5);
        if (merge) value = static_cast<std::uint16_t>(value | ((value & d) + d));
    }

    // Fixed shapes. xx+xx
    if ((code & 0xFFC0u) == 0x5140u) value = LineFive;
    // .x+xx.x. and its mirror image .x.xx+x.
    if ((code & 0xFFFFu) == 0x1144u || (code & 0x3FFFC0u) == 0x45100u) value = LineSplitOpenFour;
    if (solidOpenThree) value = LineSolidThree;
    return value;
}

// Reach on the right of the centre from cells +1..+5 (cell +1 in bits 8-9).
void RightReach(std::uint32_t half, int& right, int& r1) {
    right = 6;
    r1 = 0;
    for (int k = 1; k <= 5; ++k) {
        const std::uint32_t cell = (half >> (2 * (5 - k))) & 3;
        if (cell >= CellOpp) {
            right = k;
            break;
        }
        if (cell == CellOwn && k <= 4) r1 = k;
    }
}

// Reach on the left of the centre from cells -5..-1 (cell -1 in bits 0-1).
void LeftReach(std::uint32_t half, int& left, int& l1) {
    left = -6;
    l1 = 0;
    for (int k = -1; k >= -5; --k) {
        const std::uint32_t cell = (half >> (2 * (-1 - k))) & 3;
        if (cell >= CellOpp) {
            left = k;
            break;
        }
        if (cell == CellOwn && k >= -4) l1 = k;
    }
}

// Exchanges the cell values 1 and 2 in every 2-bit cell; 0 and 3 stay.
constexpr std::uint32_t SwapColours(std::uint32_t code) {
    const std::uint32_t differ = (code ^ (code >> 1)) & 0x155555u;
    return code ^ (differ * 3);
}

}  // namespace

void BuildPatternTables() {
    // Most codes score 0 (occupied centre, too little room, nothing in reach):
    // clear everything, then work out only the live codes with an empty centre.
    std::memset(PatternPairs, 0, sizeof PatternPairs);

    // Each side of the centre is five cells, 10 bits.
    constexpr std::uint32_t HalfCount = 1024;
    static std::int8_t leftOf[HalfCount], l1Of[HalfCount], rightOf[HalfCount], r1Of[HalfCount];
    static std::uint32_t swappedHalf[HalfCount];
    for (std::uint32_t half = 0; half < HalfCount; ++half) {
        int a, b;
        LeftReach(half, a, b);
        leftOf[half] = static_cast<std::int8_t>(a);
        l1Of[half] = static_cast<std::int8_t>(b);
        RightReach(half, a, b);
        rightOf[half] = static_cast<std::int8_t>(a);
        r1Of[half] = static_cast<std::int8_t>(b);
        swappedHalf[half] = SwapColours(half);
    }

    for (std::uint32_t high = 0; high < HalfCount; ++high) {
        const LineReach leftSide{leftOf[high], 0, l1Of[high], 0};
        const std::uint32_t swappedHigh = swappedHalf[high] << 12;
        for (std::uint32_t low = 0; low < HalfCount; ++low) {
            const LineReach r{leftSide.Left, rightOf[low], leftSide.L1, r1Of[low]};
            // Dead: fewer than six free cells, or no own stone in reach. No
            // fixed shape is dead.
            if (r.Right - r.Left <= 5 || r.L1 == r.R1) continue;
            const std::uint32_t code = (high << 12) | low;
            const std::uint16_t value = LiveLineValue(code, r);
            PatternPairs[code] |= value;
            PatternPairs[swappedHigh | swappedHalf[low]] |= static_cast<std::uint32_t>(value) << 16;
        }
    }
    PatternTablesPending = 0;
}

}  // namespace quarn
