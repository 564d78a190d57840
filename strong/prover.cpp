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

// Bordered index of a square of pos.
std::uint16_t Bordered(Square s) {
    return static_cast<std::uint16_t>((YOf(s) + 1) * BoardWidth + XOf(s) + 1);
}

// True when pos is the game on quarn's board, stone for stone in the order
// played with own as CellOwn, plus `extra` stones after it.
bool ExtendsBoard(const Position& pos, int extra, std::uint8_t own) {
    const int stones = pos.StoneCount();
    if (MoveCount != stones - extra) return false;
    for (int i = 1; i <= MoveCount; ++i) {
        const Square s = pos.RecentMove(stones - i + 1);
        if (MoveStack[i] != Bordered(s) ||
            Board[MoveStack[i]] != (pos.Cell(s) == own ? CellOwn : CellOpp))
            return false;
    }
    return true;
}

Square SquareAt(std::uint16_t bordered) {
    return SquareOf(bordered % BoardWidth - 1, bordered / BoardWidth - 1);
}

// The verdict of node n for its side to move and, while open, its children
// sorted into those proven lost for it, those after which the opponent keeps
// a forcing line open, and those after which it needs a quiet move first.
void ReadNode(std::uint32_t n, ProofResult& result) {
    const SearchNode& node = NodePool[n];
    if (node.ProofNumber == 0) {
        result.Verdict = ProofVerdict::Win;
        if (node.Selected >= 1 && node.Selected <= node.CandidateCount)
            result.Move = SquareAt(node.Candidates[node.Selected - 1]);
        return;
    }
    if (node.DisproofNumber == 0) {
        result.Verdict = ProofVerdict::Loss;
        return;
    }
    // Children are linked in candidate order; a child's numbers are its
    // own side's, the opponent's.
    int j = 0;
    for (std::uint32_t link = node.FirstChild; link != EndOfList && j < node.CandidateCount;
         link = LinkNext[link], ++j) {
        const std::uint32_t proof = NodePool[LinkNode[link]].ProofNumber;
        const Square s = SquareAt(node.Candidates[j]);
        if (proof == 0) {
            if (result.LostCount < ProofResult::MaxListed) result.Lost[result.LostCount++] = s;
        } else if (proof & PnQuiet) {
            if (result.QuietCount < ProofResult::MaxListed) result.Quiet[result.QuietCount++] = s;
        } else if (result.ForcedCount < ProofResult::MaxListed) {
            result.Forced[result.ForcedCount++] = s;
        }
    }
}

void SetBudget(const ProofBudget& budget) {
    IterationLimit = budget.Iterations > 0 ? budget.Iterations : 0;
    ShareOverride =
        budget.Iterations > 0 ? 0 : static_cast<std::uint32_t>(budget.Ms > 1 ? budget.Ms : 1);
    StopWhenOneMoveHolds = !budget.Whole;
}

void ClearBudget() {
    IterationLimit = 0;
    ShareOverride = 0;
    StopWhenOneMoveHolds = true;
}

// quarn's move choice on the board as it stands, read into result.
void ChooseAndRead(const ProofBudget& budget, ProofResult& result) {
    SetBudget(budget);
    std::uint16_t x = 0, y = 0;
    ChooseMove(x, y);
    ClearBudget();
    result.Iterations = SearchIterations;
    if (RootNode >= NodePoolSize) return;
    ReadNode(RootNode, result);
    if (result.Verdict == ProofVerdict::Win) result.Move = SquareOf(x - 1, y - 1);
    if (result.Verdict == ProofVerdict::Open) result.Choice = SquareOf(x - 1, y - 1);
}

}  // namespace

ProofResult ProveWithQuarn(const Position& pos, const ProofBudget& budget) {
    ProofResult result;
    const int stones = pos.StoneCount();
    if (stones + 1 >= MoveStackSize || BoardWidth != pos.Size() + 2) return result;
    const std::uint8_t own = pos.SideToMove();

    // The game itself: searched in place, so the graph grows from move to
    // move as the command loop's stones move its root along.
    if (ExtendsBoard(pos, 0, own)) {
        ChooseAndRead(budget, result);
        return result;
    }
    // One move of ours further: the same graph, below that move.
    const std::uint8_t mover = Opponent(own);
    if (stones > 0 && pos.Cell(pos.RecentMove(1)) == mover && ExtendsBoard(pos, 1, mover)) {
        SetBudget(budget);
        const std::uint32_t child = SearchBelowRoot(Bordered(pos.RecentMove(1)));
        ClearBudget();
        if (child < NodePoolSize) {
            result.Iterations = SearchIterations;
            ReadNode(child, result);
            return result;
        }
    }

    // Any other position: the board is borrowed. The game aside, pos with
    // its side to move as the engine's own colour, in the order played.
    const int saved = MoveCount;
    for (int i = 1; i <= saved; ++i) {
        SavedSquare[i] = MoveStack[i];
        SavedCode[i] = Board[MoveStack[i]];
    }
    ResetGame();
    for (int k = stones; k >= 1; --k) {
        const Square s = pos.RecentMove(k);
        PlaceAt(s, pos.Cell(s) == own ? CellOwn : CellOpp);
    }
    ChooseAndRead(budget, result);

    // The game back, stone by stone; its search starts a new graph.
    ResetGame();
    for (int i = 1; i <= saved; ++i)
        PlaceStone(static_cast<std::uint16_t>(SavedSquare[i] % BoardWidth),
                   static_cast<std::uint16_t>(SavedSquare[i] / BoardWidth), SavedCode[i]);
    return result;
}

}  // namespace quarn::strong
