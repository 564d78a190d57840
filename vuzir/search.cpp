#include "vuzir/search.h"

#include "vuzir/board.h"
#include "vuzir/candidates.h"
#include "vuzir/evaluation.h"
#include "vuzir/hash.h"
#include "vuzir/nodepool.h"
#include "vuzir/openboard.h"
#include "vuzir/pruning.h"
#include "vuzir/reuse.h"
#include "vuzir/timecontrol.h"

namespace quarn {

std::uint32_t SearchIterations = 0;
bool StopWhenOneMoveHolds = true;

namespace {

constexpr std::uint32_t QuietOne = PnQuiet | 1;  // 1, resting on a quiet move

// SearchPly of the last search; a kept graph is followed only to a later ply.
std::uint16_t LastSearchPly = 0;

// Set when a back-up could not finish; the graph is then not kept.
bool GraphDamaged = false;

void PlayTrialStone(std::uint16_t s, std::uint8_t side) {
    ToggleStoneHash(side, s);
    Board[s] = side;
    MoveStack[++MoveCount] = s;
}

void TakeBackTrialStones() {
    while (MoveCount > SearchPly) {
        const std::uint16_t s = MoveStack[MoveCount];
        ToggleStoneHash(Board[s], s);
        Board[s] = CellEmpty;
        --MoveCount;
    }
}

// Only one root child examined so far keeps the opponent from a proven win,
// and every refuted one is nearer to its refutation than that child is to
// being disproved: stop and play it.
void EarlyStopTest() {
    if (!StopWhenOneMoveHolds) return;
    const SearchNode& root = NodePool[RootNode];
    if (!(root.CandidateCount < 2 || ((NodeCount & 0x1FF) == 0 && root.ExpandedCount > 1))) return;
    std::uint32_t open = 0, lastOpen = 0, refuted = 0;
    for (std::uint32_t link = root.FirstChild; link != EndOfList; link = LinkNext[link]) {
        const SearchNode& child = NodePool[LinkNode[link]];
        const std::uint32_t disproof = child.DisproofNumber & PnMagnitude;
        if (child.ProofNumber != 0) {
            ++open;
            lastOpen = disproof;
        } else if (disproof > refuted) {
            refuted = disproof;
        }
    }
    if (open == 1 && refuted < lastOpen) SearchBudget.store(0);
}

void StartNewGraph() {
    StartGraph();
    NodeCount = 0;
    ParentLinkCount = 0;
    LinksInUse = 0;
    RootNode = 0;
    SearchNode& root = NodePool[0];
    root.FirstParent = EndOfList;
    root.Side = CellOwn;
    root.ExpandedCount = 0;
    root.FirstChild = EndOfList;
    root.PositionCheck = CheckHash;
    // Not entered in the index (no later position of this search has as few
    // stones), but kept correct for a search that keeps this root.
    root.HashIndex = IndexHash;
    QueueRead = 1;
    QueueWrite = 0;
    SpendBudget();
    LastMoveThreat[CellOwn] = 1;
    LastMoveThreat[CellOpp] = 1;
    EvaluateNewNode(0);
    RunBackUp();
    EarlyStopTest();
}

// Room for one more expansion in the pools.
bool GraphHasRoom() {
    return NodeCount < NodeLimit && LinksInUse < ChildLinkPoolSize - 1 &&
           ParentLinkCount < ParentLinkPoolSize && !GraphDamaged;
}

bool SearchGoesOn() {
    const std::uint32_t proof = NodePool[RootNode].ProofNumber;
    return proof != 0 && proof < PnInfiniteBit && GraphHasRoom() && BudgetLeft();
}

// Expands n's next candidate, its stone left on the Board as a trial stone,
// and backs the change up; n heads the back-up queue.
void ExpandNextChild(std::uint32_t n) {
    SearchNode& node = NodePool[n];
    QueueRead = 0;
    QueueWrite = 0;
    UpdateQueue[0] = n;
    node.Queued = 1;
    const std::uint16_t square = node.Candidates[node.ExpandedCount];
    ++node.ExpandedCount;
    const std::uint32_t link = AddChildLink(n);
    PlayTrialStone(square, static_cast<std::uint8_t>(node.Side));

    // A new position is evaluated; a transposition only gains a parent.
    if (FindOrAddPosition(n, link)) EvaluateNewNode(LinkNode[link]);
    if (!RunBackUp()) GraphDamaged = true;
}

// One iteration: walk to the node whose next candidate is due, expand it and
// back the change up. Returns false when the walk meets a node with nothing
// to follow; every further iteration would meet it again.
bool RunIteration() {
    // Budget and the walk's start position.
    SpendBudget();
    ++SearchIterations;
    TakeBackTrialStones();

    // Walk along the selected children, playing their moves.
    std::uint32_t n = RootNode;
    for (;;) {
        const SearchNode& node = NodePool[n];
        if (node.Selected == 0 || node.Selected > node.CandidateCount) return false;
        if (node.Selected > node.ExpandedCount) break;
        const std::uint8_t side = static_cast<std::uint8_t>(node.Side);
        PlayTrialStone(node.Candidates[node.Selected - 1], side);
        LastMoveThreat[side] = node.Selected <= node.ThreatCount ? 1 : 0;
        n = node.SelectedChild;
    }

    ExpandNextChild(n);
    EarlyStopTest();
    if ((SearchIterations & 63) == 0 && TimerDeadlinePassed()) SearchBudget.store(0);
    return true;
}

// The root child that keeps the opponent furthest from a proven win (largest
// ProofNumber, first of equals); when every child is refuted, the one whose
// refutation is furthest from proven; with no child, the first candidate.
std::uint16_t PickMove() {
    const SearchNode& root = NodePool[RootNode];
    std::uint32_t best1 = 0, best2 = 0;
    std::uint16_t move1 = root.Candidates[0];
    std::uint16_t move2 = move1;
    unsigned j = 0;
    for (std::uint32_t link = root.FirstChild; link != EndOfList; link = LinkNext[link], ++j) {
        const SearchNode& child = NodePool[LinkNode[link]];
        if (child.ProofNumber > best1) {
            best1 = child.ProofNumber;
            move1 = root.Candidates[j];
        }
        if ((child.DisproofNumber & PnMagnitude) > best2) {
            best2 = child.DisproofNumber & PnMagnitude;
            move2 = root.Candidates[j];
        }
    }
    if (best1 == 0) move1 = move2;
    // A decided loss leaves its block in entry 1 with no candidate counted;
    // only a full board (nothing legal anyway) has no entry 1 at all.
    if (move1 < BoardWidth + 1 || move1 > LastInteriorSquare || Board[move1] != CellEmpty) {
        for (int s = BoardWidth + 1; s <= LastInteriorSquare; ++s)
            if (Board[s] == CellEmpty) return static_cast<std::uint16_t>(s);
    }
    return move1;
}

}  // namespace

void EvaluateNewNode(std::uint32_t x) {
    RefreshEvaluation();
    ++NodeCount;
    SearchNode& node = NodePool[x];
    node.CandidateCount = RankCandidates(node.Candidates, ScoreSum);
    if (node.CandidateCount == 0) {
        node.CandidateCount = OpenBoardCandidates(node.Candidates);
        node.ThreatCount = 0;
        if (node.CandidateCount > 0) {
            node.ProofNumber = QuietOne;
            node.DisproofNumber = node.CandidateCount;
            node.Selected = 1;
        } else {
            // No empty point left: nothing to follow from here.
            node.ProofNumber = PnInfinite;
            node.DisproofNumber = PnInfinite;
            node.Selected = 0;
        }
        return;
    }
    const bool own = node.Side == CellOwn;
    std::uint16_t threats = node.CandidateCount;
    std::int16_t result = 0;
    node.CandidateCount =
        PruneCandidates(threats, node.Candidates, own ? OwnScore : OppScore,
                        own ? OppScore : OwnScore, result, LastMoveThreat[node.Side]);
    node.ThreatCount = threats & 0xFF;
    if (result == 0) {
        node.ProofNumber = node.ThreatCount > 0 ? 1 : QuietOne;
        node.DisproofNumber = node.CandidateCount;
        node.Selected = 1;
    } else if (result > 0) {
        node.ProofNumber = 0;
        node.DisproofNumber = PnInfinite;
        node.Selected = 1;
    } else {
        node.ProofNumber = PnInfinite;
        node.DisproofNumber = 0;
        node.Selected = 0;
    }
}

bool RecomputeNode(std::uint32_t x) {
    SearchNode& node = NodePool[x];
    const std::uint32_t oldProof = node.ProofNumber;
    const std::uint32_t oldDisproof = node.DisproofNumber;

    // Each candidate not yet expanded counts 1 towards the disproof.
    std::uint32_t disproof = static_cast<std::uint32_t>(node.CandidateCount - node.ExpandedCount);
    std::uint32_t proof = 0xFFFFFFFFu;
    unsigned j = 1;
    for (std::uint32_t link = node.FirstChild; link != EndOfList; link = LinkNext[link], ++j) {
        const std::uint32_t y = LinkNode[link];
        const SearchNode& child = NodePool[y];
        disproof = AddProofNumbers(disproof, child.ProofNumber);
        // A quiet move still open below ranks behind every threat line.
        const bool quiet = node.ThreatCount < j && child.ExpandedCount < child.CandidateCount;
        const std::uint32_t key = (quiet ? PnQuiet : 0) | child.DisproofNumber;
        if (key < proof) {
            proof = key;
            node.Selected = static_cast<std::uint16_t>(j);
            node.SelectedChild = y;
        }
    }
    if (node.ExpandedCount < node.CandidateCount) {
        const std::uint32_t next = node.ExpandedCount >= node.ThreatCount ? QuietOne : 1;
        if (proof > next) {
            proof = next;
            node.Selected = static_cast<std::uint16_t>(node.ExpandedCount + 1);
        }
    }
    node.ProofNumber = proof;
    node.DisproofNumber = disproof;
    return node.FirstParent != EndOfList && (proof != oldProof || disproof != oldDisproof);
}

bool RunBackUp() {
    constexpr std::uint32_t mask = UpdateQueueSize - 1;
    while (static_cast<std::int32_t>(QueueWrite - QueueRead) >= 0) {
        const std::uint32_t x = UpdateQueue[QueueRead & mask];
        ++QueueRead;
        SearchNode& node = NodePool[x];
        if (!node.Queued) continue;  // recomputed since it was queued
        node.Queued = 0;
        if (!RecomputeNode(x)) continue;
        for (std::uint32_t p = node.FirstParent; p != EndOfList; p = ParentNext[p]) {
            if (QueueWrite + 1 - QueueRead >= UpdateQueueSize) {
                // Full: leave no node marked as waiting.
                for (; static_cast<std::int32_t>(QueueWrite - QueueRead) >= 0; ++QueueRead)
                    NodePool[UpdateQueue[QueueRead & mask]].Queued = 0;
                return false;
            }
            ++QueueWrite;
            UpdateQueue[QueueWrite & mask] = ParentNode[p];
            NodePool[ParentNode[p]].Queued = 1;
        }
    }
    return true;
}

void ChooseMove(std::uint16_t& x, std::uint16_t& y) {
    // Start: budget and timer, the ply stamps, then the kept graph or a new one.
    BeginTimeControl();
    SearchPly = MoveCount;
    BeginSearchStamp();
    NodeCount = 0;
    ParentLinkCount = 0;
    LinksInUse = 0;
    SearchIterations = 0;
    GraphDamaged = false;

    // A kept root must be this position with the engine to move, from the
    // search just before (a BEGIN right after the engine's own move, or a
    // BOARD that adds nothing, would leave the opponent's node here). With
    // fewer than two stones the rings must not be used at all.
    const bool keep = RootNode < NodePoolSize && NodePool[RootNode].Side == CellOwn &&
                      SearchPly >= 2 && SearchPly > LastSearchPly;
    LastSearchPly = SearchPly;
    if (!keep || !MarkKeptGraph()) StartNewGraph();

    while (SearchGoesOn())
        if (!RunIteration()) break;

    // Finish.
    TakeBackTrialStones();
    const std::uint16_t move = PickMove();
    x = static_cast<std::uint16_t>(move % BoardWidth);
    y = static_cast<std::uint16_t>(move / BoardWidth);
    if (GraphDamaged) RootNode = NoNode;
    EndTimeControl();
}

std::uint32_t SearchBelowRoot(std::uint16_t square) {
    // Only the graph of the search just made on this very position may grow:
    // its records carry the current stamp and its root is the Board.
    if (RootNode >= NodePoolSize || GraphDamaged || SearchPly != MoveCount ||
        LastSearchPly != MoveCount || NodePool[RootNode].PositionCheck != CheckHash)
        return NoNode;
    const std::uint32_t root = RootNode;
    const SearchNode& top = NodePool[root];
    unsigned j = 0;
    while (j < top.CandidateCount && top.Candidates[j] != square) ++j;
    if (j == top.CandidateCount) return NoNode;

    BeginTimeControl();
    // Children are linked in candidate order: the candidates before the
    // move are expanded first, each one a single evaluation.
    while (top.ExpandedCount <= j && GraphHasRoom()) {
        ExpandNextChild(root);
        TakeBackTrialStones();
    }
    if (top.ExpandedCount <= j) {
        if (GraphDamaged) RootNode = NoNode;
        EndTimeControl();
        return NoNode;
    }
    std::uint32_t link = top.FirstChild;
    for (unsigned k = 0; k < j; ++k) link = LinkNext[link];
    const std::uint32_t child = LinkNode[link];

    // The child as the root, its move on the Board below the trial stones.
    // Its back-ups reach the old root too, so the graph stays whole.
    const std::uint16_t rootPly = SearchPly;
    const std::uint8_t side = static_cast<std::uint8_t>(top.Side);
    LastMoveThreat[side] = j < top.ThreatCount ? 1 : 0;
    PlayTrialStone(square, side);
    SearchPly = MoveCount;
    RootNode = child;
    SearchIterations = 0;
    const bool stopEarly = StopWhenOneMoveHolds;
    StopWhenOneMoveHolds = false;
    while (SearchGoesOn())
        if (!RunIteration()) break;
    StopWhenOneMoveHolds = stopEarly;
    TakeBackTrialStones();
    ToggleStoneHash(side, square);
    Board[square] = CellEmpty;
    --MoveCount;
    SearchPly = rootPly;
    RootNode = GraphDamaged ? NoNode : root;
    EndTimeControl();
    return child;
}

}  // namespace quarn
