#include "strong/engine.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "pbrainquarn/commandloop.h"
#include "strong/prover.h"
#include "strong/search.h"
#include "strong/timeman.h"
#include "vuzir/board.h"

#ifndef QUARN_VERSION
#error "QUARN_VERSION comes from the build (project version)"
#endif

namespace quarn::strong {

namespace {

constexpr std::string_view AboutText = "name=\"quarn-strong\", version=\"" QUARN_VERSION
                                       "\", author=\"Quarn developers\", country=\"unknown\"";

// Session state: what the manager announced, and the table kept between moves.
struct Session {
    ClockSettings Clock;
    std::int64_t MaxNodes = 0;
    int MaxDepth = 0;
    std::int64_t MaxMemory = 0;
    bool MemoryGiven = false;
    std::int64_t FixedNodes = 0;
};
Session Current;
TranspositionTable Table;
Position RootPosition;
SearchResult LastResult;  // of the last move chosen, for the analysis line

void BeginSession() {
    const std::int64_t fixed = Current.FixedNodes;
    Current = Session{};
    Current.FixedNodes = fixed;
    Table.Clear();
}

void SeeInfo(std::string_view key, std::string_view value) {
    std::int32_t v = 0;
    if (!ReadWholeInteger(value, v)) return;
    if (key == "TIMEOUT_TURN") {
        Current.Clock.TimeoutTurn = v;
        Current.Clock.TurnGiven = true;
    } else if (key == "TIMEOUT_MATCH") {
        Current.Clock.TimeoutMatch = v;
    } else if (key == "TIME_LEFT") {
        Current.Clock.TimeLeft = v;
        Current.Clock.TimeLeftGiven = true;
    } else if (key == "MAX_MEMORY") {
        Current.MaxMemory = v;
        Current.MemoryGiven = true;
    } else if (key == "MAX_NODE") {
        Current.MaxNodes = v > 0 ? v : 0;
    } else if (key == "MAX_DEPTH") {
        Current.MaxDepth = v > 0 ? v : 0;
    }
}

void ChooseStrongMove(std::uint16_t& x, std::uint16_t& y) {
    const Clock::time_point start = Clock::now();
    const bool prover = ProverFits(Current.MaxMemory, Current.MemoryGiven);
    Table.Resize(TableBytesFor(Current.MaxMemory, Current.MemoryGiven, prover));

    // The loop's position, stone by stone in the order played.
    const int w = BoardWidth;
    RootPosition.Reset(w - 2);
    for (int i = 1; i <= MoveCount; ++i) {
        const std::uint16_t s = MoveStack[i];
        RootPosition.Place(SquareOf(s % w - 1, s / w - 1), Board[s]);
    }
    RootPosition.SetSideToMove(CellOwn);

    SearchLimits limits;
    limits.Start = start;
    limits.MaxDepth = Current.MaxDepth;
    limits.MaxNodes = Current.MaxNodes;
    if (Current.FixedNodes > 0) {
        if (!limits.MaxNodes || limits.MaxNodes > Current.FixedNodes)
            limits.MaxNodes = Current.FixedNodes;
    } else {
        const TurnTime t = PlanTurn(Current.Clock);
        limits.UseClock = true;
        limits.OptimumMs = t.Optimum;
        limits.MaximumMs = t.Maximum;
    }
    // A depth limit asks for a shallow search (fixed-depth tests): the
    // prover, which knows no depth, stays out of it.
    limits.Prove = prover && limits.MaxDepth == 0 ? ProveWithQuarn : nullptr;
    auto searcher = std::make_unique<Searcher>(RootPosition, Table, limits, nullptr);
    LastResult = searcher->Run();
    Square move = LastResult.Move;
    if (move == NoSquare || !RootPosition.IsEmpty(move)) {
        // Never without a legal answer: the first empty point.
        for (int i = 0; i < RootPosition.SquareTotal(); ++i) {
            if (RootPosition.IsEmpty(RootPosition.Squares()[i])) {
                move = RootPosition.Squares()[i];
                break;
            }
        }
    }
    x = static_cast<std::uint16_t>(XOf(move) + 1);
    y = static_cast<std::uint16_t>(YOf(move) + 1);
}

void DescribeSearch(double ms, char* text, int room) {
    const double speed = ms > 0.001 ? static_cast<double>(LastResult.Nodes) / ms : 0;
    char move[16] = "none";
    if (LastResult.Move != NoSquare)
        std::snprintf(move, sizeof move, "%c%d", 'a' + XOf(LastResult.Move),
                      YOf(LastResult.Move) + 1);
    std::snprintf(text, static_cast<std::size_t>(room),
                  "MESSAGE depth %d score %d, %lld nodes %.0f ms %.0fk/s, move %s",
                  LastResult.Depth, LastResult.Score, static_cast<long long>(LastResult.Nodes), ms,
                  speed, move);
}

}  // namespace

bool ProverFits(std::int64_t maxMemory, bool given) {
    if (!given || maxMemory <= 0) return true;
    return static_cast<std::size_t>(maxMemory) >=
           ProverBytes + ProcessOverheadBytes + MinProverTableBytes;
}

std::size_t TableBytesFor(std::int64_t maxMemory, bool given, bool prover) {
    if (!given || maxMemory <= 0) return prover ? ProverTableBytes : DefaultTableBytes;
    std::size_t limit = static_cast<std::size_t>(maxMemory);
    if (prover) limit = std::min(limit - ProverBytes, ProverTableBytes + ProcessOverheadBytes);
    // Small limits cannot be met whatever the table; give it half.
    std::size_t bytes = limit > 2 * ProcessOverheadBytes ? limit - ProcessOverheadBytes : limit / 2;
    if (bytes > MaxTableBytes) bytes = MaxTableBytes;
    return bytes;
}

int RunStrongLoop(std::FILE* in, std::FILE* out, std::int64_t fixedNodes) {
    // The proof-number search runs only when its pools fit in max_memory;
    // otherwise their pages are never touched (a new game frees them by
    // stamp) and never resident.
    Current.FixedNodes = fixedNodes;
    LoopHooks hooks;
    hooks.About = AboutText;
    hooks.ChooseMove = ChooseStrongMove;
    hooks.SeeInfo = SeeInfo;
    hooks.Begin = BeginSession;
    hooks.Describe = DescribeSearch;
    return RunCommandLoop(in, out, hooks);
}

}  // namespace quarn::strong
