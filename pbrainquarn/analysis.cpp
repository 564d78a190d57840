#include "pbrainquarn/analysis.h"

#include <cstdio>
#include <cstring>

#include "vuzir/board.h"
#include "vuzir/nodepool.h"

namespace quarn {

namespace {

// The child reached from node through its candidate k (1-based), or NoNode.
std::uint32_t ChildOf(const SearchNode& node, int k) {
    std::uint32_t link = node.FirstChild;
    for (int i = 1; i < k && link != EndOfList; ++i) link = LinkNext[link];
    return link == EndOfList ? NoNode : LinkNode[link];
}

// Follows a proven win from n, the winner to move: at the winner's nodes the
// first candidate whose child is lost for its side, at the loser's nodes the
// first reply. Ends where the graph does (a node decided without children:
// its first candidate, the winning point, closes the line).
void FollowWin(std::uint32_t n, SearchSummary& s) {
    bool winnerToMove = true;
    while (n < NodePoolSize && s.LineLength < SearchSummary::MaxLine) {
        const SearchNode& node = NodePool[n];
        int k = 0;
        if (winnerToMove) {
            for (int i = 1; i <= node.ExpandedCount && k == 0; ++i) {
                const std::uint32_t child = ChildOf(node, i);
                if (child < NodePoolSize && NodePool[child].DisproofNumber == 0) k = i;
            }
            if (k == 0) {
                if (node.ExpandedCount == 0 && node.Selected == 1)
                    s.Line[s.LineLength++] = node.Candidates[0];
                return;
            }
        } else {
            if (node.ExpandedCount == 0) return;
            k = 1;
        }
        s.Line[s.LineLength++] = node.Candidates[k - 1];
        n = ChildOf(node, k);
        winnerToMove = !winnerToMove;
    }
}

// Appends a piece if it fits in room with room to spare for " ..." and the
// NUL; false once one did not fit.
struct Writer {
    char* text;
    int room;
    int used = 0;
    bool Put(const char* piece) {
        const int n = static_cast<int>(std::strlen(piece));
        if (used + n + 5 > room) return false;
        std::memcpy(text + used, piece, static_cast<std::size_t>(n) + 1);
        used += n;
        return true;
    }
};

void Name(std::uint16_t square, char* out, std::size_t size) {
    const int w = BoardWidth;
    std::snprintf(out, size, "%c%d", 'a' + (square % w - 1), square / w);
}

void Number(std::uint32_t pn, char* out, std::size_t size) {
    if (pn & PnInfiniteBit)
        std::snprintf(out, size, "inf");
    else
        std::snprintf(out, size, "%u", static_cast<unsigned>(pn & PnMagnitude));
}

}  // namespace

SearchSummary SummarizeSearch(std::uint16_t move, double ms) {
    SearchSummary s;
    s.Nodes = NodeCount;
    s.Ms = ms;
    s.Move = move;
    if (RootNode >= NodePoolSize) return s;  // a graph given up: numbers unknown
    const SearchNode& root = NodePool[RootNode];
    s.Proof = root.ProofNumber;
    s.Disproof = root.DisproofNumber;
    s.State = root.ProofNumber == 0      ? RootState::ProvenWin
              : root.DisproofNumber == 0 ? RootState::ProvenLoss
                                         : RootState::Open;
    s.KeptCount = root.CandidateCount;
    for (int i = 0; i < s.KeptCount; ++i) s.Kept[i] = root.Candidates[i];
    if (s.State == RootState::ProvenWin) FollowWin(RootNode, s);
    return s;
}

void FormatSummary(const SearchSummary& s, char* text, int room) {
    Writer out{text, room};
    char piece[64];
    char move[8];
    Name(s.Move, move, sizeof move);
    const double speed = s.Ms > 0.001 ? s.Nodes / s.Ms : 0;  // nodes per ms = k/s
    char figures[64];
    std::snprintf(figures, sizeof figures, "%u nodes %.0f ms %.0fk/s", s.Nodes, s.Ms, speed);

    // The head always fits (under 90 characters at the largest figures); the
    // points after it as far as they go.
    const auto head = [&](const char* format, auto... args) {
        std::snprintf(text, static_cast<std::size_t>(room), format, args...);
        out.used = static_cast<int>(std::strlen(text));
    };
    bool fits = true;
    if (s.State == RootState::ProvenWin && s.LineLength > 0) {
        head("MESSAGE proven win (%s), line:", figures);
        for (int i = 0; i < s.LineLength && fits; ++i) {
            char name[8];
            Name(s.Line[i], name, sizeof name);
            std::snprintf(piece, sizeof piece, " %s", name);
            fits = out.Put(piece);
        }
    } else {
        char proof[16], disproof[16];
        Number(s.Proof, proof, sizeof proof);
        Number(s.Disproof, disproof, sizeof disproof);
        const char* state = s.State == RootState::ProvenWin    ? "proven win"
                            : s.State == RootState::ProvenLoss ? "proven loss"
                                                               : "open";
        head("MESSAGE %s, %s pn %s dn %s, move %s, kept", figures, state, proof, disproof, move);
        for (int i = 0; i < s.KeptCount && fits; ++i) {
            char name[8];
            Name(s.Kept[i], name, sizeof name);
            std::snprintf(piece, sizeof piece, " %s", name);
            fits = out.Put(piece);
        }
    }
    if (!fits && out.used + 5 <= room) std::memcpy(text + out.used, " ...", 5);
}

}  // namespace quarn
