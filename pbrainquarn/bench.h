// The bench: a fixed suite of positions searched with a fixed iteration
// budget and no timer. Its signature changes whenever the search behaves
// differently; its speed figure is the engine's nodes per second.
#pragma once

#include <cstdint>
#include <cstdio>

namespace quarn {

// Iterations per position of the full run.
constexpr std::int32_t BenchDefaultIterations = 200000;

// `bench [iterations]`: searches every position, prints one line per position
// and the totals with the signature to out. Returns the exit status (2 for a
// bad argument).
int RunBench(int argc, char** argv, std::FILE* out);

}  // namespace quarn
