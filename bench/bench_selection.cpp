// Speed of move selection for one node: ranking the candidates and pruning
// them on a middle-game position, and the open-board rule on empty boards.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "vuzir/board.h"
#include "vuzir/candidates.h"
#include "vuzir/evaluation.h"
#include "vuzir/openboard.h"
#include "vuzir/patterns.h"
#include "vuzir/pruning.h"

using namespace quarn;

namespace {

// 15x15, ten stones each, the engine (x) to move after the opponent's (o)
// last stone. Nothing is decided: the full list of 28 stays, eight of them
// threat moves.
constexpr const char* MiddleGame[] = {
    ".....o",      //
    "....xox..x",  //
    ".....xxo",    //
    "....oxo.o",   //
    "...x.o.x.o",  //
    "....x.o",     //
    "...o...x",    //
};

void SetUpMiddleGame() {
    if (PatternTablesPending) BuildPatternTables();
    SetupBoard(17);
    for (const char mark : {'x', 'o'}) {
        int y = 3;
        for (const char* row : MiddleGame) {
            for (int x = 0; row[x]; ++x)
                if (row[x] == mark)
                    PlaceStone(static_cast<std::uint16_t>(x + 1), static_cast<std::uint16_t>(y + 1),
                               mark == 'x' ? CellOwn : CellOpp);
            ++y;
        }
    }
    RefreshEvaluation();
}

void RankOnly(benchmark::State& state) {
    SetUpMiddleGame();
    std::uint16_t list[CandidateRoom];
    for (auto _ : state) {
        benchmark::DoNotOptimize(RankCandidates(list, ScoreSum));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RankOnly);

// Pruning leaves its threat marks in ScoreSum; each pass restores the scores
// first (a 968-byte copy, part of the figure) so every pass sees the same node.
void RankAndPrune(benchmark::State& state) {
    SetUpMiddleGame();
    std::uint16_t scores[MaxSquares];
    std::memcpy(scores, ScoreSum, sizeof scores);
    std::uint16_t list[CandidateRoom];
    std::uint16_t length = 0, threats = 0;
    for (auto _ : state) {
        std::memcpy(ScoreSum, scores, sizeof scores);
        std::uint16_t count = RankCandidates(list, ScoreSum);
        std::int16_t result;
        length = PruneCandidates(count, list, OwnScore, OppScore, result, 1);
        threats = count;
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    state.counters["length"] = length;
    state.counters["threats"] = threats;
}
BENCHMARK(RankAndPrune);

// The rule's worst case is an empty board: every square scanned.
void OpenBoardEmpty(benchmark::State& state) {
    SetupBoard(static_cast<std::uint16_t>(state.range(0) + 2));
    std::uint16_t list[CandidateRoom];
    for (auto _ : state) {
        benchmark::DoNotOptimize(OpenBoardCandidates(list));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(OpenBoardEmpty)->ArgName("n")->Arg(15)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
