// Shared types and constants of the engine. Every concern includes this; it
// holds no state.
#pragma once

#include <cstdint>

namespace quarn {

// CellCode: one byte per square of the bordered board.
enum : std::uint8_t {
    CellEmpty = 0,
    CellOwn = 1,     // the engine's stone
    CellOpp = 2,     // the opponent's stone
    CellBorder = 3,  // border ring
};

constexpr int MinBoardSize = 5;
constexpr int MaxBoardSize = 20;
constexpr int MaxBoardWidth = MaxBoardSize + 2;            // w = n + 2
constexpr int MaxSquares = MaxBoardWidth * MaxBoardWidth;  // 484, indices 0..483

// The Board array reaches 92 cells before square 0 and up to index 575, so a
// reader may run five steps of w+1 past any interior square of a 22-wide board
// and still read an empty margin cell.
constexpr int BoardMarginBefore = 92;
constexpr int BoardLastIndex = 575;
constexpr int BoardStorageSize = BoardMarginBefore + BoardLastIndex + 1;  // 668

// MoveStack entries are numbered from 1; a full 20x20 board holds 400 stones.
constexpr int MoveStackSize = 512;

// Every interior square of every board size lies in 8..460 (first interior
// square of 5x5, last interior square of 20x20): only these carry hash keys.
constexpr int FirstKeyedSquare = 8;
constexpr int LastKeyedSquare = 460;

// Line tables: rows and columns 1..w-2, diagonals of both directions 6..2w-8.
// LineDirty is indexed by x'+y' and (w-1)+y'-x', up to 2w-4 = 40.
enum LineFamily : int {
    FamilyRows = 0,
    FamilyColumns = 1,
    FamilyAntiDiagonals = 2,
    FamilyDiagonals = 3
};
constexpr int LineSlots = 2 * MaxBoardWidth - 3;  // 41: indices 0..40

// Line values (one line through a square) that the pruning rules test. The
// low two bits of a value carry an adjacency count of 0..2.
constexpr std::uint16_t LineTwo = 0x10;              // open two or closed three
constexpr std::uint16_t LineOpenThree = 0x90;        // 144
constexpr std::uint16_t LineSolidThree = 0xA0;       // 160: three in a row with room
constexpr std::uint16_t LineFour = 0x490;            // 1168: one way to five
constexpr std::uint16_t LineHighFour = 0xC90;        // 3216
constexpr std::uint16_t LineOpenFour = 0x1490;       // 5264
constexpr std::uint16_t LineSplitOpenFour = 0x1498;  // 5272: x x x x . x with room
constexpr std::uint16_t LineFive = 0x5490;           // 21648

// Candidate lists: the ranking keeps at most 28; pruning may append one more.
constexpr std::uint16_t CandidateLimit = 28;
constexpr int CandidateRoom = 50;

// Search pools.
constexpr std::uint32_t NodePoolSize = 1u << 20;
constexpr std::uint32_t NoNode = NodePoolSize;  // any value >= 2^20 means "no node"
constexpr std::uint32_t NodeLimit = 0xFFFFF;    // a search stops once it holds this many
constexpr std::uint32_t ChildLinkPoolSize = 1u << 21;
constexpr std::uint32_t ParentLinkPoolSize = 1310719;
constexpr std::uint32_t IndexSize = 1u << 22;  // one entry per IndexHash value
constexpr std::uint32_t UpdateQueueSize = 65536;
constexpr std::uint32_t EndOfList = 0xFFFFFFFFu;

// Proof and disproof numbers: bits 0..29 magnitude, bit 30 "rests on a quiet
// move", bit 31 infinite. Compared unsigned, so quiet ranks above any plain
// magnitude and infinite above both.
constexpr std::uint32_t PnMagnitude = 0x3FFFFFFFu;
constexpr std::uint32_t PnQuiet = 0x40000000u;
constexpr std::uint32_t PnInfiniteBit = 0x80000000u;
constexpr std::uint32_t PnMarks = PnQuiet | PnInfiniteBit;
constexpr std::uint32_t PnInfinite = 0xC0000001u;

// One position of the search graph. Numbers are seen from Side (negamax).
// Two cache lines: the first holds everything the walk, the back-up and the
// transposition probe read; the second the rest of the candidate list.
struct alignas(64) SearchNode {
    std::uint32_t ProofNumber;
    std::uint32_t DisproofNumber;
    std::uint32_t SelectedChild;  // node of entry Selected while Selected <= ExpandedCount
    std::uint32_t FirstChild;     // child link, EndOfList when none
    std::uint32_t LastChild;      // meaningful only when FirstChild != EndOfList
    std::uint32_t FirstParent;    // parent link, EndOfList for the root
    std::uint64_t PositionCheck;  // CheckHash of the position
    std::uint32_t HashIndex;      // IndexHash: home entry of the node's index chain
    std::uint32_t VisitCursor;    // child link, used only by the marking walk
    std::uint16_t Stamp;          // SearchStamp of the last search that kept it
    std::uint8_t Side;            // CellCode to move: 1 or 2
    std::uint8_t CandidateCount;  // valid entries of Candidates
    std::uint8_t ThreatCount;     // leading entries that are threat moves
    std::uint8_t Selected;        // 1-based entry the walk follows; 0 = none
    std::uint8_t ExpandedCount;   // children created, in Candidates order
    std::uint8_t Queued;          // 1 while waiting in the UpdateQueue
    // Entry k of the candidate list (1-based, as Selected counts) is
    // Candidates[k - 1]; entries 1..CandidateCount are valid. Ranking keeps
    // at most CandidateLimit, pruning may add one.
    std::uint16_t Candidates[CandidateLimit + 1];
};
static_assert(sizeof(SearchNode) == 128, "SearchNode is two cache lines; the pool is 2^20 of them");

}  // namespace quarn
