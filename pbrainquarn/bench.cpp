#include "pbrainquarn/bench.h"

#include <chrono>
#include <cinttypes>
#include <string_view>

#include "pbrainquarn/commandloop.h"
#include "vuzir/board.h"
#include "vuzir/nodepool.h"
#include "vuzir/patterns.h"
#include "vuzir/search.h"
#include "vuzir/timecontrol.h"

namespace quarn {

namespace {

// Middle-game positions from self-play, the engine (CellOwn) to move. Each
// runs its whole budget at every budget from a few thousand iterations up to
// 200,000: none is decided by its first node, none proven within the budget.
// Moves in order, column as a letter and row from 1; colours alternate and
// the last stone is the opponent's.
struct BenchPosition {
    int Size;
    std::string_view Moves;
};
constexpr BenchPosition BenchPositions[] = {
    {10, "d8h7g7g8i6h6h8f6g6g5f4h4i3h5h3i5"},
    {10, "d8h7g7g8i6h6h8f6g6g5f4h4i3h5h3i5f5g3f2g4f3f1g1g2"},
    {10, "g6e8g8g7f8h9h8i8i9h7i7g9h6f7g5f4i6e7d7f6"},
    {10, "e7f6d4d6e6e5f4c4d7f7f5g4c8b9e8e9c6f9b5a4c9f8f10c7g7b8a9g9"},
    {15, "f10j9i9i10k8j8j10h8k9i11k10k11k7k6"},
    {15, "f10j9i9i10k8j8j10h8k9i11k10k11k7k6j11l9j6l8l7j7i8l10j12l12l11j13"},
    {15, "g9h8f6f8g8g7h6e6f9h9h7i6e10d11g10g11"},
    {15, "g9h8f6f8g8g7h6e6f9h9h7i6e10d11g10g11h11e8i12j13f10h10i9e7"},
    {20, "i13m12l12l13n11m11m13k11n12l14n13n14"},
    {20, "i13m12l12l13n11m11m13k11n12l14n13n14n10n9m14o12m9o11o10m10"},
    {20, "l11j13l13l12m12k14n13k10m13k13m11m14m10m9k11n11o13p13o14p15o12o11"},
    {20, "j12k11i9i11j11j10k9h9i12k12k10l9h13g14j13j14k14h11l15m16i13k13l12h10"},
};

// Decodes the moves into x, y pairs (0-based); returns the stone count.
int DecodeMoves(std::string_view moves, int (*points)[2]) {
    int count = 0;
    std::size_t i = 0;
    while (i < moves.size()) {
        const int x = moves[i++] - 'a';
        int row = 0;
        while (i < moves.size() && moves[i] >= '0' && moves[i] <= '9')
            row = row * 10 + (moves[i++] - '0');
        points[count][0] = x;
        points[count][1] = row - 1;
        ++count;
    }
    return count;
}

void SetUpPosition(const BenchPosition& p) {
    int points[MaxSquares][2];
    const int count = DecodeMoves(p.Moves, points);
    // A new board each time: the search starts from a fresh graph.
    SetupBoard(static_cast<std::uint16_t>(p.Size + 2));
    for (int i = 0; i < count; ++i) {
        const std::uint8_t code = (count - 1 - i) % 2 == 0 ? CellOpp : CellOwn;
        PlaceStone(static_cast<std::uint16_t>(points[i][0] + 1),
                   static_cast<std::uint16_t>(points[i][1] + 1), code);
    }
}

// FNV-1a over 32-bit words.
std::uint32_t Mix(std::uint32_t hash, std::uint32_t word) {
    for (int b = 0; b < 4; ++b) {
        hash ^= (word >> (8 * b)) & 0xFF;
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

int RunBench(int argc, char** argv, std::FILE* out) {
    std::int32_t iterations = BenchDefaultIterations;
    if (argc > 1 || (argc == 1 && (!ReadWholeInteger(argv[0], iterations) || iterations < 1))) {
        std::fprintf(stderr, "bench: the argument must be a number of iterations above 0\n");
        return 2;
    }
    if (PatternTablesPending) BuildPatternTables();  // not part of the measured searches

    using Clock = std::chrono::steady_clock;
    std::uint64_t totalNodes = 0;
    double totalMs = 0;
    std::uint32_t signature = 2166136261u;
    int number = 0;
    for (const BenchPosition& p : BenchPositions) {
        SetUpPosition(p);
        IterationLimit = iterations;
        std::uint16_t x = 0, y = 0;
        const Clock::time_point start = Clock::now();
        ChooseMove(x, y);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        IterationLimit = 0;
        totalNodes += NodeCount;
        totalMs += ms;
        signature = Mix(Mix(Mix(signature, NodeCount), x - 1u), y - 1u);
        std::fprintf(out, "position %2d  %2dx%-2d  nodes %8" PRIu32 "  ms %8.1f  move %d,%d\n",
                     ++number, p.Size, p.Size, NodeCount, ms, x - 1, y - 1);
    }
    const double nps = totalMs > 0 ? static_cast<double>(totalNodes) * 1000.0 / totalMs : 0.0;
    std::fprintf(out, "nodes %" PRIu64 "\nms %.0f\nnodes/s %.0f\nsignature %08" PRIx32 "\n",
                 totalNodes, totalMs, nps, signature);
    return 0;
}

}  // namespace quarn
