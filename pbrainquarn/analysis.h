// Analysis output: one MESSAGE line describing the search behind a move, for
// GUIs and managers that show the engine's thinking. Written just before the
// move reply, and only while INFO SHOW_DETAIL has turned it on.
#pragma once

#include <cstdint>

#include "UTypes/types.h"

namespace quarn {

enum class RootState : std::uint8_t { Open, ProvenWin, ProvenLoss };

// What a finished search found, in SquareIndexes of the current board.
struct SearchSummary {
    std::uint32_t Nodes = 0;
    double Ms = 0;
    RootState State = RootState::Open;
    std::uint32_t Proof = 0, Disproof = 0;  // the root's numbers, marks included
    std::uint16_t Move = 0;
    std::uint16_t Kept[CandidateLimit + 1] = {};  // the root's candidates, best first
    int KeptCount = 0;
    // With a proven win: the winning line as far as the graph holds it, the
    // engine's moves and the replies in turn, starting with Move.
    static constexpr int MaxLine = 32;
    std::uint16_t Line[MaxLine] = {};
    int LineLength = 0;
};

// Reads the graph of the search just ended (before its move is placed).
SearchSummary SummarizeSearch(std::uint16_t move, double ms);

// "MESSAGE …" in at most room - 1 characters (room > 64), NUL-terminated:
// nodes, time, speed, the root's state and numbers, the move, and as many of
// the kept candidates as fit, "..." for the rest. A proven win gives its
// line instead, as far as the graph holds it (where a node was decided by
// its threats alone, the line ends with that node's winning point).
// Points are named as a GUI shows them: column letter, row from 1 ("h8").
void FormatSummary(const SearchSummary& summary, char* text, int room);

}  // namespace quarn
