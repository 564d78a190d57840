// Search speed. Each benchmark searches a fixed position with a fixed number
// of iterations; the node count it reports is a signature of the search's
// behaviour (any change in what it does changes it; a pure refactor keeps it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "vuzir/board.h"
#include "vuzir/nodepool.h"
#include "vuzir/patterns.h"
#include "vuzir/search.h"
#include "vuzir/timecontrol.h"

namespace {

using namespace quarn;

struct Stone {
    int x, y;
    std::uint8_t code;
};

void SetPosition(int n, std::initializer_list<Stone> stones) {
    if (PatternTablesPending) BuildPatternTables();
    SetupBoard(static_cast<std::uint16_t>(n + 2));
    for (const Stone& s : stones)
        PlaceStone(static_cast<std::uint16_t>(s.x + 1), static_cast<std::uint16_t>(s.y + 1),
                   s.code);
}

// Positions from self-play: an opening and an early middle game on 15x15,
// an early middle game on 20x20.
void Position(int which) {
    switch (which) {
        case 0:
            SetPosition(15, {{7, 7, 2}, {8, 8, 1}, {7, 8, 2}, {6, 6, 1}});
            break;
        case 1:
            SetPosition(15, {{7, 7, 1},
                             {6, 6, 2},
                             {7, 6, 1},
                             {7, 5, 2},
                             {5, 7, 1},
                             {6, 7, 2},
                             {6, 5, 1},
                             {5, 4, 2},
                             {5, 6, 1},
                             {5, 9, 2}});
            break;
        default:
            SetPosition(20, {{10, 9, 1},
                             {9, 8, 2},
                             {10, 8, 1},
                             {10, 7, 2},
                             {8, 9, 1},
                             {9, 9, 2},
                             {9, 7, 1},
                             {8, 6, 2}});
            break;
    }
}

// Iterations per second of the whole search: walks, evaluations, back-ups,
// starting each time from a new graph (whose clearing is part of the cost).
void BM_Search(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    IterationLimit = static_cast<std::int32_t>(state.range(1));
    std::uint64_t nodes = 0, iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Position(which);
        state.ResumeTiming();
        std::uint16_t x = 0, y = 0;
        ChooseMove(x, y);
        benchmark::DoNotOptimize(x);
        nodes += NodeCount;
        iterations += SearchIterations;
    }
    IterationLimit = 0;
    state.counters["nodes/search"] =
        benchmark::Counter(static_cast<double>(nodes) / static_cast<double>(state.iterations()));
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["iterations/s"] =
        benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Search)
    ->Args({0, 20000})
    ->Args({1, 20000})
    ->Args({2, 20000})
    ->Args({1, 200000})
    ->Unit(benchmark::kMillisecond);

// Forgetting the whole graph: paid by every search that keeps nothing.
void BM_ClearGraph(benchmark::State& state) {
    for (auto _ : state) ClearGraph();
}
BENCHMARK(BM_ClearGraph)->Unit(benchmark::kMillisecond);

}  // namespace
