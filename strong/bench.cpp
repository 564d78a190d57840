/*
 * Searches a fixed suite of positions with a node budget, printing one line per position and then
 * the totals and a signature. Load replays each position's move string onto a Position.
 * RunStrongBench reuses one Position and one table for the whole suite, clearing the table and
 * setting up quarn's board before each search.
 */
#include "strong/bench.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "strong/prover.h"
#include "strong/search.h"
#include "vuzir/board.h"

namespace quarn::strong {

namespace {

struct BenchPosition {
    int Size;
    std::string_view Moves;  // letter = x from 'a', number = y + 1; black first
};

// Balanced openings and middle games of both sizes, some with threats on the
// board, some near the edge.
constexpr BenchPosition Suite[] = {
    {15, "h8"},
    {15, "i6f10g7i9h10f7c13h5"},
    {15, "j12k10j8l13h15h11"},
    {15, "j7l7l10l6m10j8k8"},
    {15, "h8i9j7h7i8g8j9j8k9i7"},
    {15, "a1b2a2b3a3b4c1"},
    {20, "e4c3e6f6e5e7a6"},
    {20, "s14q10n10o9r13n12q16"},
    {20, "k10l11k11k12j10l10m10j9"},
};

// Parses a letter then a decimal row. For example, "i6f10" gives x=8, y=5 and then x=5, y=9, with
// colours alternating from 1. It returns false for an off-board point, an occupied point, an
// uppercase letter (x < 0), or a letter with no digits, which leaves y at -1.
bool Load(Position& pos, const BenchPosition& p) {
    pos.Reset(p.Size);
    std::string_view m = p.Moves;
    std::uint8_t colour = 1;
    while (!m.empty()) {
        const int x = m[0] - 'a';
        m.remove_prefix(1);
        int y = 0;
        while (!m.empty() && m[0] >= '0' && m[0] <= '9') {
            y = y * 10 + (m[0] - '0');
            m.remove_prefix(1);
        }
        // Rows are written from 1 but squares count from 0.
        --y;
        if (x < 0 || y < 0 || x >= p.Size || y >= p.Size || !pos.IsEmpty(SquareOf(x, y)))
            return false;
        pos.Place(SquareOf(x, y), colour);
        colour = Opponent(colour);
    }
    return true;
}

}  // namespace

int RunStrongBench(int argc, char** argv, std::FILE* out) {
    std::int64_t nodes = BenchDefaultNodes;
    if (argc > 0) {
        char* end = nullptr;
        nodes = std::strtoll(argv[0], &end, 10);
        // Checking end rejects trailing text such as "100k". An empty argument parses as 0, and
        // nodes <= 0 rejects it.
        if (!end || *end != '\0' || nodes <= 0) {
            std::fprintf(stderr, "bench: the node budget must be a positive number\n");
            return 2;
        }
    }
    auto pos = std::make_unique<Position>();
    auto table = std::make_unique<TranspositionTable>();
    // 16 << 20 is 16 MiB.
    table->Resize(std::size_t{16} << 20);
    std::int64_t total = 0;
    // FNV-1a over every position's move, score, depth and nodes.
    std::uint64_t signature = 14695981039346656037ull;
    // Each value is fed as 8 bytes, low byte first. A negative score or move is sign-extended to
    // 64 bits before it is split.
    const auto mix = [&signature](std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            signature ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xFF;
            signature *= 1099511628211ull;
        }
    };
    const auto start = Clock::now();
    int index = 0;
    for (const BenchPosition& p : Suite) {
        ++index;
        if (!Load(*pos, p)) return 2;
        // Clearing the table keeps each search from reusing entries left by the previous position,
        // so every result depends only on its own position and budget.
        table->Clear();
        SearchLimits limits;
        limits.MaxNodes = nodes;
        // As the program plays: quarn's search on the root, on quarn's board.
        SetupBoard(static_cast<std::uint16_t>(p.Size + 2));
        limits.Prove = ProveWithQuarn;
        auto searcher = std::make_unique<Searcher>(*pos, *table, limits, nullptr);
        const SearchResult r = searcher->Run();
        total += r.Nodes;
        mix(r.Move);
        mix(r.Score);
        mix(r.Depth);
        mix(r.Nodes);
        std::fprintf(out, "position %d (%dx%d): move %c%d score %d depth %d nodes %lld\n", index,
                     p.Size, p.Size, 'a' + XOf(r.Move), YOf(r.Move) + 1, r.Score, r.Depth,
                     static_cast<long long>(r.Nodes));
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    std::fprintf(out, "nodes %lld, time %lld ms, %lld nodes/s\n", static_cast<long long>(total),
                 static_cast<long long>(ms),
                 static_cast<long long>(ms > 0 ? total * 1000 / ms : 0));
    // Zero-padded to 16 hex digits, so signatures can be compared as text.
    std::fprintf(out, "signature %016llx\n", static_cast<unsigned long long>(signature));
    return 0;
}

}  // namespace quarn::strong
