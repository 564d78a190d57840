// What must hold after any session of the command loop, whatever its input:
// shared by the fuzz target and the regression tests of its findings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "UTypes/types.h"
#include "pbrainquarn/commandloop.h"
#include "vuzir/board.h"
#include "vuzir/hash.h"
#include "vuzir/timecontrol.h"

namespace quarnfuzz {

// Costly commands kept per input: a move request starts a search, and a new
// search graph or a new game sweeps the whole node pool (tens of milliseconds
// under the sanitizers). A handful already reaches every reply the loop can
// give.
constexpr int CostlyCommandLimit = 16;

// Length of the prefix of the input holding at most CostlyCommandLimit lines
// that start (in any case) with TURN, BEGIN, DONE, START or RESTART.
inline std::size_t AllowedLength(const std::uint8_t* data, std::size_t size) {
    int costly = 0;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != '\n') continue;
        const std::size_t length = i - lineStart;
        auto startsWith = [&](const char* word) {
            const std::size_t n = std::strlen(word);
            if (length < n) return false;
            for (std::size_t k = 0; k < n; ++k)
                if ((data[lineStart + k] & ~0x20) != word[k]) return false;
            return true;
        };
        if (startsWith("TURN") || startsWith("BEGIN") || startsWith("DONE") ||
            startsWith("START") || startsWith("RESTART")) {
            if (++costly > CostlyCommandLimit) return lineStart;
        }
        lineStart = i + 1;
    }
    return size;
}

// Every reply is one line of at most 90 characters ended by CR LF, with no
// CR inside it. Returns the fault, or nullptr.
inline const char* CheckReplies(const char* text, std::size_t length) {
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != '\n') continue;
        if (i == lineStart || text[i - 1] != '\r') return "reply line without CR LF";
        if (i - 1 - lineStart > static_cast<std::size_t>(quarn::LineLimit))
            return "reply line longer than 90 characters";
        for (std::size_t k = lineStart; k + 1 < i; ++k)
            if (text[k] == '\r') return "CR inside a reply line";
        lineStart = i + 1;
    }
    if (lineStart != length) return "reply text does not end with a line end";
    return nullptr;
}

// The position the loop leaves behind: the MoveStack names distinct interior
// squares holding stones, the Board holds no other stone, the border and the
// margins are intact, the hash is that of the stones, no search is running.
// Returns the fault, or nullptr.
inline const char* CheckPosition() {
    using namespace quarn;
    if (SearchBudget.load() != 0) return "search budget left after the loop";
    const int w = BoardWidth;
    if (w == 0) return nullptr;  // no START yet in this process
    if (w < MinBoardSize + 2 || w > MaxBoardWidth) return "board width out of range";
    if (MoveCount > (w - 2) * (w - 2)) return "more stones than points";
    std::uint8_t listed[MaxSquares] = {};
    std::uint32_t index = 0;
    std::uint64_t check = 0;
    for (int i = 1; i <= MoveCount; ++i) {
        const int s = MoveStack[i];
        const int row = s / w;
        const int column = s % w;
        if (row < 1 || row > w - 2 || column < 1 || column > w - 2)
            return "stack square off the board";
        if (listed[s]) return "stack square listed twice";
        listed[s] = 1;
        const std::uint8_t code = Board[s];
        if (code != CellOwn && code != CellOpp) return "stack square without a stone";
        index ^= IndexKey[code][s];
        check ^= CheckKey[code][s];
    }
    if (index != IndexHash || check != CheckHash) return "hash differs from the stones";
    for (int s = -BoardMarginBefore; s <= BoardLastIndex; ++s) {
        const bool inside = s >= 0 && s < w * w;
        const int row = inside ? s / w : -1;
        const int column = inside ? s % w : -1;
        const bool interior = inside && row > 0 && row < w - 1 && column > 0 && column < w - 1;
        const std::uint8_t cell = Board[s];
        if (interior) {
            if ((cell != CellEmpty) != (listed[s] != 0)) return "stone missing from the stack";
        } else if (cell != (inside ? CellBorder : CellEmpty)) {
            return "border or margin cell changed";
        }
    }
    return nullptr;
}

// Runs one session on the input (cut to AllowedLength) and checks it.
// reply receives the reply text; returns the fault, or nullptr.
inline const char* RunSession(const std::uint8_t* data, std::size_t size, char* reply,
                              std::size_t replySize) {
    static const char LoneLineEnd[1] = {'\n'};
    const std::size_t length = AllowedLength(data, size);
    // fmemopen refuses an empty buffer; a lone line end is the same session.
    std::FILE* in = length > 0 ? fmemopen(const_cast<std::uint8_t*>(data), length, "r")
                               : fmemopen(const_cast<char*>(LoneLineEnd), 1, "r");
    std::FILE* out = fmemopen(reply, replySize, "w");
    if (!in || !out) return "fmemopen failed";
    const int status = quarn::RunCommandLoop(in, out);
    const long written = std::ftell(out);
    std::fclose(in);
    std::fclose(out);
    if (status != 0) return "exit status other than 0";
    if (written < 0 || static_cast<std::size_t>(written) >= replySize - 1)
        return "reply text overflow";
    if (const char* fault = CheckReplies(reply, static_cast<std::size_t>(written))) return fault;
    return CheckPosition();
}

}  // namespace quarnfuzz
