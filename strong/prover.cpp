#include "strong/prover.h"

#include "UTypes/types.h"
#include "vuzir/board.h"
#include "vuzir/nodepool.h"
#include "vuzir/search.h"
#include "vuzir/timecontrol.h"

namespace quarn::strong {

namespace {

// The command loop's game while the prover borrows the board.
std::uint16_t SavedSquare[MoveStackSize];
std::uint8_t SavedCode[MoveStackSize];

void PlaceAt(Square s, std::uint8_t code) {
    PlaceStone(static_cast<std::uint16_t>(XOf(s) + 1), static_cast<std::uint16_t>(YOf(s) + 1),
               code);
}

}  // namespace

ProofResult ProveWithQuarn(const Position& pos, const ProofBudget& budget) {
    ProofResult result;
    const int stones = pos.StoneCount();
    if (stones + 1 >= MoveStackSize || BoardWidth != pos.Size() + 2) return result;

    // Borrow the board: the game aside, pos with its side to move as
    // the engine's own colour, in the order the stones were played.
    const int saved = MoveCount;
    for (int i = 1; i <= saved; ++i) {
        SavedSquare[i] = MoveStack[i];
        SavedCode[i] = Board[MoveStack[i]];
    }
    ResetGame();
    const std::uint8_t own = pos.SideToMove();
    for (int k = stones; k >= 1; --k) {
        const Square s = pos.RecentMove(k);
        PlaceAt(s, pos.Cell(s) == own ? CellOwn : CellOpp);
    }

    // The search, on a budget of its own.
    IterationLimit = budget.Iterations > 0 ? budget.Iterations : 0;
    ShareOverride =
        budget.Iterations > 0 ? 0 : static_cast<std::uint32_t>(budget.Ms > 1 ? budget.Ms : 1);
    std::uint16_t x = 0, y = 0;
    ChooseMove(x, y);
    IterationLimit = 0;
    ShareOverride = 0;
    result.Iterations = SearchIterations;
    if (RootNode < NodePoolSize) {
        const SearchNode& root = NodePool[RootNode];
        if (root.ProofNumber == 0) {
            result.Verdict = ProofVerdict::Win;
            result.Move = SquareOf(x - 1, y - 1);
        } else if (root.DisproofNumber == 0) {
            result.Verdict = ProofVerdict::Loss;
        } else {
            result.Choice = SquareOf(x - 1, y - 1);
            // Children are linked in candidate order; a child's numbers are
            // its own side's, the opponent's.
            int j = 0;
            for (std::uint32_t link = root.FirstChild; link != EndOfList && j < root.CandidateCount;
                 link = LinkNext[link], ++j) {
                const std::uint32_t proof = NodePool[LinkNode[link]].ProofNumber;
                const std::uint16_t c = root.Candidates[j];
                const Square s = SquareOf(c % BoardWidth - 1, c / BoardWidth - 1);
                if (proof == 0) {
                    if (result.LostCount < ProofResult::MaxListed)
                        result.Lost[result.LostCount++] = s;
                } else if (proof & PnQuiet) {
                    if (result.QuietCount < ProofResult::MaxListed)
                        result.Quiet[result.QuietCount++] = s;
                } else if (result.ForcedCount < ProofResult::MaxListed) {
                    result.Forced[result.ForcedCount++] = s;
                }
            }
        }
    }

    // The game back, stone by stone; its search starts a new graph.
    ResetGame();
    for (int i = 1; i <= saved; ++i)
        PlaceStone(static_cast<std::uint16_t>(SavedSquare[i] % BoardWidth),
                   static_cast<std::uint16_t>(SavedSquare[i] / BoardWidth), SavedCode[i]);
    return result;
}

}  // namespace quarn::strong
