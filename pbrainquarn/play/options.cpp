/*
 * Turns option words into PlayOptions. ReadPlayOptions takes each value after '=' or from the next
 * word and hands it to one of the single-value readers, which prompts can also call alone. Parsing
 * stops at the first bad word, leaving a message for the person in error. A repeated option
 * overwrites the earlier value.
 */
#include "pbrainquarn/play/options.h"

#include <cctype>

#include "UTypes/types.h"

namespace quarn {

const char* const PlayOptionsHelp =
    "    --size N               board of N x N points, 5 to 20 (default 15)\n"
    "    --first human|quarn    who moves first (default human)\n"
    "    --time-ms MS           Quarn's thinking time a move, 0 to 600000 (default 1000)\n"
    "    --no-color             plain text even on a colour terminal (so does NO_COLOR)\n";

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A whole field of at most nine digits (no sign, no blanks).
std::optional<int> ReadCount(std::string_view text) {
    // Nine digits at most keep the value below one billion, so the int cannot overflow.
    // "999999999" is the largest text accepted before the range checks.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<int> ReadBoardSize(std::string_view text) {
    const auto n = ReadCount(text);
    if (!n || *n < MinBoardSize || *n > MaxBoardSize) return std::nullopt;
    return n;
}

std::optional<bool> ReadQuarnFirst(std::string_view text) {
    const std::string word = Lower(text);
    // Three words mean the person moves first; only "quarn" gives Quarn the first move.
    if (word == "human" || word == "you" || word == "me") return false;
    if (word == "quarn") return true;
    return std::nullopt;
}

std::optional<int> ReadThinkMs(std::string_view text) {
    const auto ms = ReadCount(text);
    if (!ms || *ms > MaxThinkMs) return std::nullopt;
    return ms;
}

bool ReadPlayOptions(const std::vector<std::string_view>& words, PlayOptions& options,
                     std::string& error) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view name = words[i];
        std::optional<std::string_view> value;
        // Only the first '=' splits. "--size=1=2" gives the value "1=2", which ReadCount refuses.
        const std::size_t equals = name.find('=');
        if (equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const bool takesValue = name == "--size" || name == "--first" || name == "--time-ms";
        // A flag written with '=' is refused, even "--no-color=", whose value is empty.
        if (!takesValue) {
            if (value) {
                error = "option " + std::string(name) + " takes no value";
                return false;
            }
            if (name == "--no-color" || name == "--no-colour") {
                options.NoColour = true;
            } else if (name == "--help" || name == "-h") {
                options.Help = true;
            } else {
                error = "unknown option '" + std::string(name) + "'";
                return false;
            }
            continue;
        }
        if (!value) {
            if (i + 1 == words.size()) {
                error = "option " + std::string(name) + " needs a value";
                return false;
            }
            // The value word is consumed by advancing i, so it is never read as an option. "--size
            // --first" takes "--first" as the size and fails.
            value = words[++i];
        }
        if (name == "--size") {
            options.Size = ReadBoardSize(*value);
            if (!options.Size) error = "the board size must be a number from 5 to 20";
        } else if (name == "--first") {
            options.QuarnFirst = ReadQuarnFirst(*value);
            if (!options.QuarnFirst) error = "--first takes human or quarn";
        } else {
            options.ThinkMs = ReadThinkMs(*value);
            if (!options.ThinkMs) error = "the thinking time must be 0 to 600000 ms";
        }
        // The check relies on error being empty on entry. Any text already in it would make the
        // first valued option fail. An invalid value also clears that field of options before
        // returning.
        if (!error.empty()) {
            error += " (not '" + std::string(*value) + "')";
            return false;
        }
    }
    return true;
}

}  // namespace quarn
