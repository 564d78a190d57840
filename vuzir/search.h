// The engine's move choice: a best-first proof-number search (negamax form)
// over the graph of positions held in the node pool.
#pragma once

#include <cstdint>

namespace quarn {

// Iterations run by the last search (the evaluation of a new root excluded).
extern std::uint32_t SearchIterations;

// On (the engine's own play): a search ends as soon as only one root move
// keeps the opponent from a proven win, since that move is then played. Off:
// it runs on its budget until the root is solved, as a search asked to prove
// or refute must. SearchBelowRoot never ends early.
extern bool StopWhenOneMoveHolds;

// Chooses a move for CellCode 1 on the current position and writes it in
// bordered coordinates (column, row). Board, MoveStack and hash are unchanged
// on return. Returns an empty interior square whenever there is one.
void ChooseMove(std::uint16_t& x, std::uint16_t& y);

// Goes on with the graph of the search just made on this position, from the
// root's child for square as the root: the same iterations, on the budget
// set as for ChooseMove, without its early stop. Returns that child's node
// (its numbers are from its side to move), or NoNode when there is no such
// graph or square is not one of the root's candidates. Board, MoveStack,
// hash and RootNode are as on entry (RootNode is dropped only if the graph
// ran out of room).
std::uint32_t SearchBelowRoot(std::uint16_t square);

// Pieces of the search, exposed for tests and benchmarks.

// Evaluates the new node x for the position on the Board: candidate list,
// threat count, first numbers and selection.
void EvaluateNewNode(std::uint32_t x);

// Recomputes x's numbers and selection from its children and its next
// candidate. Returns true when its parents must follow: x has parents and
// one of its two numbers changed.
bool RecomputeNode(std::uint32_t x);

// Runs the update queue until it is empty. Returns false if it ran out of
// room; the numbers of the graph are then not all up to date.
bool RunBackUp();

}  // namespace quarn
