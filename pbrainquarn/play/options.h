// The play mode's settings: board size, who moves first, thinking time.
// The same words serve the command line and the `new` command.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

constexpr int DefaultPlaySize = 15;
constexpr int DefaultThinkMs = 1000;
constexpr int MaxThinkMs = 600000;  // ten minutes a move

// What the words gave; unset fields keep their value (or get asked for).
struct PlayOptions {
    std::optional<int> Size;
    std::optional<bool> QuarnFirst;
    std::optional<int> ThinkMs;
    bool NoColour = false;
    bool Help = false;
};

// Reads "--size N", "--first human|quarn", "--time-ms MS", "--no-color" and
// "--help", each value either as the next word or after '='. On a bad word
// returns false with a message for the person in error.
bool ReadPlayOptions(const std::vector<std::string_view>& words, PlayOptions& options,
                     std::string& error);

// The values alone, as options and prompts take them; nothing when invalid.
std::optional<int> ReadBoardSize(std::string_view text);    // 5..20
std::optional<bool> ReadQuarnFirst(std::string_view text);  // human|you|me: false, quarn: true
std::optional<int> ReadThinkMs(std::string_view text);      // 0..MaxThinkMs

// One line per option, for --help and the `help` command.
extern const char* const PlayOptionsHelp;

}  // namespace quarn
