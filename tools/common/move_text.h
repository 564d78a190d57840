// Points as game records and opening files write them: a letter for the
// column and a row number from 1, run together ("h8i9j7", a1 the corner).
// Pure; shared by the tools that read such text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace quarn::tools {

struct Point {
    int X, Y;  // from 0
};

// Every point on a size x size board, none twice.
inline bool OnBoardAndDistinct(const std::vector<Point>& points, int size) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        if (a.X < 0 || a.Y < 0 || a.X >= size || a.Y >= size) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (points[j].X == a.X && points[j].Y == a.Y) return false;
    }
    return true;
}

// The points of text (spaces and line ends between them skipped), or
// nothing when one is malformed, off the board or repeated.
inline std::optional<std::vector<Point>> ParseMoveText(std::string_view text, int size) {
    std::vector<Point> points;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c < 'a' || c > 'z') return std::nullopt;
        const std::size_t start = ++i;
        int row = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Past any board already: stop before the number can overflow.
            if (row > 1000) return std::nullopt;
            row = row * 10 + (text[i++] - '0');
        }
        if (i == start) return std::nullopt;
        points.push_back({c - 'a', row - 1});
    }
    if (!OnBoardAndDistinct(points, size)) return std::nullopt;
    return points;
}

}  // namespace quarn::tools
