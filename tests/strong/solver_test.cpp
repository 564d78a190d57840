// The strong engine on forced positions: wins by fours and by threes that it
// must convert, and positions where a single point saves the game. Every
// case runs for both colours and in the orientations that bring it to each
// side of the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "strong/prover.h"
#include "strong/search.h"
#include "strong/threats.h"
#include "strong_support.h"
#include "vuzir/board.h"
#include "vuzir/hash.h"
#include "vuzir/nodepool.h"

namespace {

using namespace strongtest;
using Points = std::vector<std::pair<int, int>>;

constexpr int Size = 15;

// A position of the attacker's stones and the defender's; Key is the point
// that matters (the single defence), or (-1, -1).
struct Shape {
    const char* Name;
    Points Attacker;
    Points Defender;
    std::pair<int, int> Key = {-1, -1};
};

// The eight symmetries of the square board.
std::pair<int, int> Transform(std::pair<int, int> p, int t) {
    int x = p.first, y = p.second;
    if (t & 1) x = Size - 1 - x;
    if (t & 2) y = Size - 1 - y;
    if (t & 4) std::swap(x, y);
    return {x, y};
}

// Sets up the shape under symmetry t, the attacker's stones in colour
// attacker, with toMove to play.
void Arrange(Position& pos, const Shape& shape, int t, std::uint8_t attacker, std::uint8_t toMove) {
    pos.Reset(Size);
    for (const auto& p : shape.Attacker) {
        const auto q = Transform(p, t);
        pos.Place(SquareOf(q.first, q.second), attacker);
    }
    for (const auto& p : shape.Defender) {
        const auto q = Transform(p, t);
        pos.Place(SquareOf(q.first, q.second), Opponent(attacker));
    }
    pos.SetSideToMove(toMove);
}

// The searcher on a node budget, with quarn's prover at the root or without.
Square BestMove(Position& pos, TranspositionTable& table, std::int64_t nodes,
                Prover prover = nullptr) {
    SearchLimits limits;
    limits.MaxNodes = nodes;
    limits.Prove = prover;
    auto searcher = std::make_unique<Searcher>(pos, table, limits, nullptr);
    return searcher->Run().Move;
}

// The engine plays both sides from pos until a five; the colour that made
// it, or 0 after maxPlies.
std::uint8_t PlayOut(Position& pos, int maxPlies, Prover prover = nullptr) {
    TranspositionTable table;
    table.Resize(std::size_t{4} << 20);
    for (int ply = 0; ply < maxPlies; ++ply) {
        const std::uint8_t side = pos.SideToMove();
        const Square m = BestMove(pos, table, 20000, prover);
        EXPECT_TRUE(pos.IsEmpty(m)) << Name(m);
        if (!pos.IsEmpty(m)) return 0;
        const bool five = pos.ThreatAt(side, m) == ThreatFive;
        pos.Play(m);
        if (five) return side;
    }
    return 0;
}

// Wins by continuous fours: the side to move has one.
const Shape FourWins[] = {
    // A closed three on a row and one on a column meet at an empty point:
    // two fours at once.
    {"DoubleFourNearCorner",
     {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {4, 3}, {4, 4}},
     {{0, 1}, {4, 5}, {12, 12}, {10, 13}, {13, 10}, {11, 8}}},
    // A four on row 2 first puts the stone that turns the column into a
    // closed three; then the double four.
    {"FourThenDoubleFourAtEdge",
     {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 3}, {4, 4}},
     {{5, 1}, {5, 2}, {4, 5}, {5, 5}, {12, 12}, {10, 13}, {13, 10}, {11, 8}}},
};

// Wins by threes: two open threes at once, the defender without a four.
const Shape ThreeWins[] = {
    {"DoubleThreeInTheCentre",
     {{6, 7}, {7, 7}, {8, 5}, {8, 6}},
     {{3, 3}, {11, 11}, {3, 11}, {11, 3}}},
    {"DoubleThreeNearCorner",
     {{1, 3}, {2, 3}, {3, 1}, {3, 2}},
     {{9, 9}, {11, 11}, {9, 12}, {12, 9}}},
};

// The attacker has two open threes whose lines cross at one empty point:
// the defender to move survives only by taking it.
const Shape SingleDefences[] = {
    {"CrossingThreesInTheCentre",
     {{5, 7}, {6, 7}, {7, 7}, {8, 4}, {8, 5}, {8, 6}},
     {{2, 2}, {12, 2}, {2, 12}, {12, 12}, {10, 10}, {4, 11}},
     {8, 7}},
    {"CrossingThreesNearCorner",
     {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {4, 3}, {4, 4}},
     {{10, 10}, {13, 8}, {8, 13}, {13, 13}, {9, 6}, {6, 9}},
     {4, 1}},
};

// Symmetries used: as drawn, mirrored both ways (the opposite corner), and
// transposed then mirrored (the other two corners).
constexpr int Orientations[] = {0, 3, 5, 6};

// Runs check on every shape, for both attacking colours and in every
// orientation, the position arranged with the attacker to move or not.
template <std::size_t N, typename Check>
void ForEachArrangement(const Shape (&shapes)[N], bool attackerToMove, Check check) {
    for (const Shape& shape : shapes) {
        for (const std::uint8_t attacker : {1, 2}) {
            for (const int t : Orientations) {
                SCOPED_TRACE(::testing::Message()
                             << shape.Name << " colour " << int{attacker} << " symmetry " << t);
                Position pos;
                Arrange(pos, shape, t, attacker, attackerToMove ? attacker : Opponent(attacker));
                check(pos, shape, t, attacker);
            }
        }
    }
}

// The prover borrows quarn's global board, which holds the command loop's
// game: a game of this size is set up there, as the loop would.
class StrongSolvers : public ::testing::Test {
protected:
    void SetUp() override { quarn::SetupBoard(Size + 2); }
};

TEST_F(StrongSolvers, ContinuousFoursAreFoundAndPlayedToFive) {
    ForEachArrangement(FourWins, true, [](Position& pos, const Shape&, int, std::uint8_t attacker) {
        SolverBudget budget;
        budget.Nodes = 100000;
        Square first = NoSquare;
        EXPECT_GE(SolveVcf(pos, 20, budget, &first), 3);
        EXPECT_TRUE(pos.MatchesRecomputation());
        Position again = pos;
        EXPECT_EQ(PlayOut(pos, 12), attacker);
        EXPECT_EQ(PlayOut(again, 12, ProveWithQuarn), attacker) << "with the prover";
    });
}

// The cache of positions without a win by fours: a search cut short by its
// budget must leave nothing there that hides a win from the next one. Random
// crowded positions give wins of several fours in a row.
TEST_F(StrongSolvers, ContinuousFourCacheKeepsOnlyCompleteSearches) {
    std::mt19937 random(11);
    int longWins = 0;
    for (int trial = 0; trial < 300; ++trial) {
        Position pos;
        pos.Reset(Size);
        for (int placed = 0; placed < 30;) {
            const Square s =
                SquareOf(static_cast<int>(random() % 11) + 2, static_cast<int>(random() % 11) + 2);
            if (!pos.IsEmpty(s) || pos.ThreatAt(pos.SideToMove(), s) == ThreatFive) continue;
            pos.Play(s);
            ++placed;
        }
        const std::uint8_t side = pos.SideToMove();
        if (pos.ThreatCount(side, ThreatFive) || pos.ThreatCount(Opponent(side), ThreatFive))
            continue;
        SolverBudget full;
        full.Nodes = 100000;
        const int plies = SolveVcf(pos, 20, full, nullptr);
        if (plies < 5) continue;
        ++longWins;
        auto cache = std::make_unique<ThreatCache>();  // 1 MiB: not on the stack
        cache->Clear();
        for (const std::int64_t nodes : {1, 2, 3, 5, 8, 100000}) {
            SolverBudget budget;
            budget.Nodes = nodes;
            budget.VcfCache = cache.get();
            const int found = SolveVcf(pos, 20, budget, nullptr);
            if (nodes == 100000) {
                EXPECT_EQ(found, plies) << "trial " << trial;
            }
        }
        EXPECT_TRUE(pos.MatchesRecomputation());
    }
    EXPECT_GE(longWins, 5) << "too few positions with a win of two fours or more";
}

TEST_F(StrongSolvers, DoubleThreesAreFoundAndPlayedToFive) {
    ForEachArrangement(
        ThreeWins, true, [](Position& pos, const Shape&, int, std::uint8_t attacker) {
            SolverBudget vcf;
            vcf.Nodes = 100000;
            EXPECT_EQ(SolveVcf(pos, 20, vcf, nullptr), 0) << "no fours on the board";
            SolverBudget budget;
            budget.Nodes = 100000;
            EXPECT_TRUE(SolveVct(pos, 4, budget, nullptr));
            Position again = pos;
            EXPECT_EQ(PlayOut(pos, 16), attacker);
            EXPECT_EQ(PlayOut(again, 16, ProveWithQuarn), attacker) << "with the prover";
        });
}

TEST_F(StrongSolvers, TheOnlyDefenceIsFound) {
    ForEachArrangement(SingleDefences, false,
                       [](Position& pos, const Shape& shape, int t, std::uint8_t) {
                           const auto key = Transform(shape.Key, t);
                           TranspositionTable table;
                           table.Resize(std::size_t{1} << 20);
                           const std::string saving = Name(SquareOf(key.first, key.second));
                           EXPECT_EQ(Name(BestMove(pos, table, 20000)), saving);
                           table.Clear();
                           EXPECT_EQ(Name(BestMove(pos, table, 20000, ProveWithQuarn)), saving)
                               << "with the prover";
                       });
}

// The prover proves the win for the side that has it, not for the other,
// and gives the game on quarn's board back stone for stone: squares,
// colours, order and hash.
TEST_F(StrongSolvers, ProverFindsWinsAndLeavesTheGameAsItWas) {
    using namespace quarn;
    const std::uint16_t game[][3] = {{2, 2, 1}, {3, 4, 2}, {9, 9, 1}, {10, 3, 2}, {5, 12, 1}};
    for (const auto& g : game) PlaceStone(g[0], g[1], static_cast<std::uint8_t>(g[2]));
    const std::uint16_t moves = MoveCount;
    std::vector<std::uint16_t> stack(MoveStack, MoveStack + moves + 1);
    std::vector<std::uint8_t> cells(Board, Board + (Size + 2) * (Size + 2));
    const std::uint64_t check = CheckHash;
    const std::uint32_t index = IndexHash;

    const Shape& shape = ThreeWins[0];
    for (const std::uint8_t attacker : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "colour " << int{attacker});
        Position pos;
        Arrange(pos, shape, 0, attacker, attacker);
        ProofBudget budget;
        budget.Iterations = 5000;
        const ProofResult win = ProveWithQuarn(pos, budget);
        EXPECT_EQ(win.Verdict, ProofVerdict::Win);
        EXPECT_TRUE(pos.IsEmpty(win.Move)) << Name(win.Move);
        // The other side, to move, has scattered stones and nothing to win with.
        Arrange(pos, shape, 0, attacker, Opponent(attacker));
        EXPECT_NE(ProveWithQuarn(pos, budget).Verdict, ProofVerdict::Win);

        ASSERT_EQ(MoveCount, moves);
        EXPECT_TRUE(std::equal(stack.begin(), stack.end(), MoveStack));
        EXPECT_TRUE(std::equal(cells.begin(), cells.end(), Board));
        EXPECT_EQ(CheckHash, check);
        EXPECT_EQ(IndexHash, index);
    }
}

// The opponent threatens two open threes at one point. quarn's search on the
// root, the side to move defending, refutes some moves on the way; the
// searcher leaves those out, so each must be one after which the opponent's
// win is proven again.
TEST_F(StrongSolvers, ProverRefutesOnlyLosingMoves) {
    for (const std::uint8_t attacker : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "colour " << int{attacker});
        Position pos;
        Arrange(pos, ThreeWins[0], 0, attacker, Opponent(attacker));
        ProofBudget budget;
        budget.Iterations = 20000;
        const ProofResult r = ProveWithQuarn(pos, budget);
        ASSERT_EQ(r.Verdict, ProofVerdict::Open);
        EXPECT_GT(r.LostCount, 0);
        for (int i = 0; i < r.LostCount; ++i) {
            SCOPED_TRACE(Name(r.Lost[i]));
            ASSERT_TRUE(pos.IsEmpty(r.Lost[i]));
            pos.Play(r.Lost[i]);
            EXPECT_EQ(ProveWithQuarn(pos, budget).Verdict, ProofVerdict::Win);
            pos.Undo();
        }
    }
}

// On the game itself (quarn's board, the side to move as its own colour) the
// prover searches in place and keeps its graph: a check of one of the root's
// moves goes on in that graph, so a move refuted on the root is known lost
// without a new search, and the graph follows the game to the next turn.
TEST_F(StrongSolvers, ProverGrowsOneGraphAlongTheGame) {
    using namespace quarn;
    Position pos;
    Arrange(pos, ThreeWins[0], 0, CellOpp, CellOwn);
    for (int k = pos.StoneCount(); k >= 1; --k) {
        const Square s = pos.RecentMove(k);
        PlaceStone(static_cast<std::uint16_t>(XOf(s) + 1), static_cast<std::uint16_t>(YOf(s) + 1),
                   pos.Cell(s));
    }
    const std::uint16_t moves = MoveCount;
    std::vector<std::uint8_t> cells(Board, Board + (Size + 2) * (Size + 2));
    const std::uint64_t check = CheckHash;

    ProofBudget budget;
    budget.Iterations = 20000;
    const ProofResult own = ProveWithQuarn(pos, budget);
    ASSERT_EQ(own.Verdict, ProofVerdict::Open);
    ASSERT_LT(RootNode, NoNode) << "the graph is kept";
    const std::uint32_t root = RootNode;
    ASSERT_GT(own.LostCount, 0);
    for (int i = 0; i < own.LostCount; ++i) {
        SCOPED_TRACE(Name(own.Lost[i]));
        pos.Play(own.Lost[i]);
        const ProofResult after = ProveWithQuarn(pos, budget);
        pos.Undo();
        EXPECT_EQ(after.Verdict, ProofVerdict::Win);
        EXPECT_EQ(after.Iterations, 0u);
        EXPECT_EQ(RootNode, root);
        ASSERT_EQ(MoveCount, moves);
        EXPECT_TRUE(std::equal(cells.begin(), cells.end(), Board));
        EXPECT_EQ(CheckHash, check);
    }

    // The game goes on along the graph: quarn's choice, checked, then a
    // reply the search has looked at; a search of one iteration then starts
    // from what is kept.
    ASSERT_TRUE(pos.IsEmpty(own.Choice));
    pos.Play(own.Choice);
    ProveWithQuarn(pos, budget);
    EXPECT_EQ(RootNode, root);
    PlaceStone(static_cast<std::uint16_t>(XOf(own.Choice) + 1),
               static_cast<std::uint16_t>(YOf(own.Choice) + 1), CellOwn);
    ASSERT_LT(RootNode, NoNode);
    ASSERT_GT(NodePool[RootNode].ExpandedCount, 0);
    const std::uint16_t reply = NodePool[RootNode].Candidates[0];
    PlaceStone(reply % BoardWidth, reply / BoardWidth, CellOpp);
    pos.Play(SquareOf(reply % BoardWidth - 1, reply / BoardWidth - 1));
    ASSERT_LT(RootNode, NoNode);
    budget.Iterations = 1;
    ProveWithQuarn(pos, budget);
    EXPECT_GT(NodeCount, 2u) << "kept nodes and at most one new child";
}

// A stand-in for quarn's search. On the root (RootStones stones) it proves
// nothing and reports FakeForced as moves after which the opponent keeps a
// forcing line open, FakeQuiet as moves after which it does not; a check of
// one of our moves proves the opponent's win after those in FakeRefuted only.
int RootStones = 0;
std::vector<Square> FakeForced, FakeQuiet, FakeRefuted;
Square FakeChoice = NoSquare;  // quarn's own choice on the root
// Per call: the stones past the root's, and whether it asked for the whole budget.
std::vector<std::pair<int, bool>> FakeCalls;

ProofResult FakeProver(const Position& pos, const ProofBudget& budget) {
    FakeCalls.emplace_back(pos.StoneCount() - RootStones, budget.Whole);
    ProofResult r;
    r.Iterations = 100;
    if (pos.StoneCount() == RootStones + 1) {
        for (const Square s : FakeRefuted)
            if (pos.RecentMove(1) == s) r.Verdict = ProofVerdict::Win;
        return r;
    }
    if (pos.StoneCount() != RootStones) return r;
    for (const Square s : FakeForced) r.Forced[r.ForcedCount++] = s;
    for (const Square s : FakeQuiet) r.Quiet[r.QuietCount++] = s;
    r.Choice = FakeChoice;
    return r;
}

// Three stones near the centre: the stand-in's root.
void PlaceRootStones(Position& pos) {
    pos.Reset(Size);
    pos.Place(SquareOf(7, 7), 1);
    pos.Place(SquareOf(8, 8), 2);
    pos.Place(SquareOf(6, 8), 1);
    RootStones = pos.StoneCount();
}

// The searcher's own choice is left out when the root search reports it as
// leaving the opponent a forcing line, but only while a root move after which
// the opponent needs a quiet move remains.
TEST_F(StrongSolvers, MovesThatLeaveTheOpponentAForcingLineAreLeftOut) {
    Position pos;
    PlaceRootStones(pos);
    TranspositionTable table;
    table.Resize(std::size_t{4} << 20);
    const auto choose = [&](std::vector<Square> forced, std::vector<Square> quiet) {
        FakeForced = std::move(forced);
        FakeQuiet = std::move(quiet);
        table.Clear();
        return BestMove(pos, table, 20000, FakeProver);
    };
    const Square plain = choose({}, {});
    ASSERT_TRUE(pos.IsEmpty(plain));
    EXPECT_EQ(choose({plain}, {}), plain) << "no quiet move reported: nothing is left out";
    // A corner with no stone near is not a root move.
    EXPECT_EQ(choose({plain}, {SquareOf(Size - 1, Size - 1)}), plain)
        << "the quiet move is not among the root moves";

    // The search on the root may stop once one move alone holds, since
    // that move is then ours; a check of a move must look for the
    // opponent's win on its whole budget, a single forced reply included.
    FakeCalls.clear();
    choose({}, {});
    ASSERT_GE(FakeCalls.size(), 2u);
    EXPECT_EQ(FakeCalls[0], std::make_pair(0, false));
    for (std::size_t i = 1; i < FakeCalls.size(); ++i)
        EXPECT_EQ(FakeCalls[i], std::make_pair(1, true));

    // A quiet root move reported: plain is out, whatever else is chosen.
    const Square next = plain == SquareOf(7, 9) ? SquareOf(9, 7) : SquareOf(7, 9);
    const Square chosen = choose({plain}, {next});
    EXPECT_NE(chosen, plain);
    EXPECT_TRUE(pos.IsEmpty(chosen)) << Name(chosen);
}

// Among root moves the alpha-beta scores alike, the one quarn's search on
// the root prefers is searched first and so chosen: on a board with a single
// stone, at depth 1 (where no move is reduced), the mirror image of the plain
// choice through that stone.
TEST_F(StrongSolvers, RootMovesQuarnPrefersAreSearchedFirst) {
    Position pos;
    pos.Reset(Size);
    const int c = Size / 2;
    pos.Place(SquareOf(c, c), 1);
    RootStones = pos.StoneCount();
    TranspositionTable table;
    table.Resize(std::size_t{4} << 20);
    const auto choose = [&](std::vector<Square> quiet, Square choice) {
        FakeForced.clear();
        FakeQuiet = std::move(quiet);
        FakeChoice = choice;
        table.Clear();
        SearchLimits limits;
        limits.MaxDepth = 1;
        limits.Prove = FakeProver;
        const Square m = Searcher(pos, table, limits, nullptr).Run().Move;
        FakeChoice = NoSquare;
        return m;
    };
    const Square plain = choose({}, NoSquare);
    ASSERT_NE(plain, NoSquare);
    const Square mirror = SquareOf(2 * c - XOf(plain), 2 * c - YOf(plain));
    ASSERT_NE(mirror, plain);
    EXPECT_EQ(Name(choose({mirror}, NoSquare)), Name(mirror)) << "a quiet child";
    EXPECT_EQ(Name(choose({}, mirror)), Name(mirror)) << "quarn's own choice";
    EXPECT_EQ(Name(choose({}, NoSquare)), Name(plain)) << "nothing reported";
}

// When the check refutes the search's choice and quarn's own, the next move
// is one quarn's search examined and did not refute, even one left out for
// the opponent's forcing line, rather than one it never examined.
TEST_F(StrongSolvers, ARefutedChoiceGivesWayToAMoveQuarnExamined) {
    Position pos;
    PlaceRootStones(pos);
    TranspositionTable table;
    table.Resize(std::size_t{4} << 20);
    const auto choose = [&](std::vector<Square> forced, std::vector<Square> quiet, Square choice,
                            std::vector<Square> refuted) {
        FakeForced = std::move(forced);
        FakeQuiet = std::move(quiet);
        FakeChoice = choice;
        FakeRefuted = std::move(refuted);
        table.Clear();
        const Square m = BestMove(pos, table, 20000, FakeProver);
        FakeChoice = NoSquare;
        FakeRefuted.clear();
        return m;
    };
    const Square plain = choose({}, {}, NoSquare, {});
    ASSERT_TRUE(pos.IsEmpty(plain));
    // Two empty squares next to the stones, neither the plain choice.
    std::vector<Square> near;
    for (const Square s : {SquareOf(7, 9), SquareOf(9, 7), SquareOf(5, 9), SquareOf(9, 9)})
        if (s != plain && pos.IsEmpty(s)) near.push_back(s);
    ASSERT_GE(near.size(), 2u);
    const Square choice = near[0], forced = near[1];

    // The forced move is left out while quarn's choice, a quiet one,
    // stands; once both the search's choice and quarn's are refuted, it is
    // played.
    EXPECT_EQ(Name(choose({forced}, {choice}, choice, {plain, choice})), Name(forced));
    // A quiet move comes before a forced one, however little the search
    // thinks of it.
    const Square quiet = SquareOf(5, 10);
    ASSERT_TRUE(pos.IsEmpty(quiet) && quiet != plain && quiet != forced);
    EXPECT_EQ(Name(choose({forced}, {choice, quiet}, choice, {plain, choice})), Name(quiet));
}

}  // namespace
