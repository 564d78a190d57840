// `pbrain-quarn-strong bench [nodes]`: a fixed suite of positions searched
// with a node budget and no clock. The signature, a hash of every position's
// move, score, depth and node count, changes with any change of behaviour; a
// pure refactor keeps it.
#pragma once

#include <cstdint>
#include <cstdio>

namespace quarn::strong {

constexpr std::int64_t BenchDefaultNodes = 100000;

// Prints one line per position and the totals with the signature to out.
// Returns the exit status (2 for a bad argument).
int RunStrongBench(int argc, char** argv, std::FILE* out);

}  // namespace quarn::strong
