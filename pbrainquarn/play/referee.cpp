#include "pbrainquarn/play/referee.h"

namespace quarn {

namespace {

// Steps from p while the stones have p's colour; returns the last such point.
Point RunEnd(const Grid& grid, Point p, int dx, int dy) {
    const std::uint8_t code = grid.At(p);
    for (;;) {
        const Point next{p.X + dx, p.Y + dy};
        if (!grid.Contains(next) || grid.At(next) != code) return p;
        p = next;
    }
}

}  // namespace

std::optional<StoneRun> FiveThrough(const Grid& grid, Point p) {
    if (!grid.Contains(p) || grid.At(p) == CellEmpty) return std::nullopt;
    constexpr int Directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    std::optional<StoneRun> best;
    int bestLength = 4;
    for (const auto& d : Directions) {
        const Point from = RunEnd(grid, p, -d[0], -d[1]);
        const Point to = RunEnd(grid, p, d[0], d[1]);
        // Along any of the four directions the run's length is its extent on
        // the axis that changes, plus one.
        const int length = (d[0] != 0 ? to.X - from.X : to.Y - from.Y) + 1;
        if (length > bestLength) {
            bestLength = length;
            best = StoneRun{from, to};
        }
    }
    return best;
}

bool GridFull(const Grid& grid) {
    for (int y = 0; y < grid.Size; ++y)
        for (int x = 0; x < grid.Size; ++x)
            if (grid.At({x, y}) == CellEmpty) return false;
    return true;
}

}  // namespace quarn
