// Speed of the evaluation: building the pattern tables, and refreshing the
// per-square scores after the one or two squares a search step changes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "vuzir/board.h"
#include "vuzir/evaluation.h"
#include "vuzir/patterns.h"

using namespace quarn;

namespace {

void BuildBothTables(benchmark::State& state) {
    for (auto _ : state) {
        PatternTablesPending = 1;
        BuildPatternTables();
        benchmark::DoNotOptimize(PatternPairs[0]);
    }
}
BENCHMARK(BuildBothTables)->Unit(benchmark::kMillisecond);

// A fixed middle-game position on an n x n board: `stones` stones of
// alternating colour scattered over the central 11 x 11 points.
void SetUpMiddleGame(int n, int stones) {
    SetupBoard(static_cast<std::uint16_t>(n + 2));
    std::mt19937 random(20261212u);
    const int from = n / 2 - 5;
    for (int placed = 0; placed < stones;) {
        const int column = from + 1 + static_cast<int>(random() % 11);
        const int row = from + 1 + static_cast<int>(random() % 11);
        if (Board[SquareAt(static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row))])
            continue;
        PlaceStone(static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row),
                   static_cast<std::uint8_t>(1 + placed % 2));
        ++placed;
    }
    RefreshEvaluation();
}

// Empty squares next to the middle, written straight to the Board as the
// search's walk does.
void RefreshAfterChanges(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int changed = static_cast<int>(state.range(1));
    SetUpMiddleGame(n, n == 20 ? 44 : 30);
    std::uint16_t squares[2];
    int found = 0;
    for (int s = SquareAt(static_cast<std::uint16_t>(n / 2), static_cast<std::uint16_t>(n / 2));
         found < changed; ++s)
        if (Board[s] == CellEmpty) squares[found++] = static_cast<std::uint16_t>(s);

    const std::uint32_t linesBefore = RescoredLineCount;
    for (auto _ : state) {
        for (int i = 0; i < changed; ++i) Board[squares[i]] = static_cast<std::uint8_t>(1 + i);
        RefreshEvaluation();
        for (int i = 0; i < changed; ++i) Board[squares[i]] = CellEmpty;
        RefreshEvaluation();
    }
    // Two refreshes per iteration: report the time of one.
    state.counters["per_refresh"] = benchmark::Counter(
        2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["lines_per_refresh"] = static_cast<double>(RescoredLineCount - linesBefore) /
                                          (2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(RefreshAfterChanges)
    ->ArgNames({"n", "changed"})
    ->Args({15, 1})
    ->Args({15, 2})
    ->Args({20, 1})
    ->Args({20, 2});

}  // namespace
