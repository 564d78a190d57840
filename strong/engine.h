// The strong program's side of the command loop: the INFO settings it reads,
// its table, and the move chooser that searches the loop's position.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace quarn::strong {

// Nodes a move gets in the deterministic mode unless INFO max_node says less.
constexpr std::int64_t FixedModeNodes = 20000;

// Table size when the manager names no memory limit.
constexpr std::size_t DefaultTableBytes = std::size_t{64} << 20;
// Never more table than this: with the rest of the process, well under 350 MB.
constexpr std::size_t MaxTableBytes = std::size_t{256} << 20;
// What the process needs besides the table (code, pattern tables, stacks, the
// command loop's board), measured as VmHWM with a minimal table, with room.
constexpr std::size_t ProcessOverheadBytes = std::size_t{20} << 20;

// quarn's proof-number search, the root prover, touches all its pools in a
// long search: nodes, links, index and pattern tables (pbrain-quarn's VmHWM,
// with room).
constexpr std::size_t ProverBytes = std::size_t{212} << 20;
// With the prover the table stays at most this, so that the process keeps
// under 350 MB (ProverBytes + table + ProcessOverheadBytes = 296 MiB).
constexpr std::size_t ProverTableBytes = std::size_t{64} << 20;
// The smallest table worth running the prover beside.
constexpr std::size_t MinProverTableBytes = std::size_t{16} << 20;

// Whether the prover's pools fit in INFO max_memory (bytes; 0 or never
// sent: no limit but ours).
bool ProverFits(std::int64_t maxMemory, bool given);

// Table bytes for INFO max_memory (bytes; 0 or never sent: the default),
// with or without the prover beside the table.
std::size_t TableBytesFor(std::int64_t maxMemory, bool given, bool prover);

// Runs the protocol with the strong search. fixedNodes > 0: the deterministic
// mode, a node budget per move and no clock. Returns the exit status.
int RunStrongLoop(std::FILE* in, std::FILE* out, std::int64_t fixedNodes);

}  // namespace quarn::strong
