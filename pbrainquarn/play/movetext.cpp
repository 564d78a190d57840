#include "pbrainquarn/play/movetext.h"

#include <cctype>

namespace quarn {

namespace {

// Far beyond any board: long digit runs saturate here instead of overflowing.
constexpr int CoordinateCap = 9999;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// A whole field of digits, optionally signed with '-' when negative is allowed.
std::optional<int> ReadInteger(std::string_view field, bool negative) {
    field = Trim(field);
    bool minus = false;
    if (negative && !field.empty() && field.front() == '-') {
        minus = true;
        field.remove_prefix(1);
    }
    if (field.empty()) return std::nullopt;
    int value = 0;
    for (const char c : field) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > CoordinateCap) value = CoordinateCap;
    }
    return minus ? -value : value;
}

}  // namespace

std::optional<Point> ReadPoint(std::string_view text) {
    text = Trim(text);
    const std::size_t comma = text.find(',');
    if (comma != std::string_view::npos) {
        const auto x = ReadInteger(text.substr(0, comma), true);
        const auto y = ReadInteger(text.substr(comma + 1), true);
        if (!x || !y) return std::nullopt;
        return Point{*x, *y};
    }
    if (text.size() < 2 || !std::isalpha(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    const int column = std::tolower(static_cast<unsigned char>(text.front())) - 'a';
    const auto row = ReadInteger(text.substr(1), false);
    // The number follows the letter at once: "h 8" and "h +8" are not points.
    if (!row || !IsDigit(text[1])) return std::nullopt;
    return Point{column, *row - 1};
}

std::string PointName(Point p) { return static_cast<char>('a' + p.X) + std::to_string(p.Y + 1); }

std::string PointNumbers(Point p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

}  // namespace quarn
