// Tuned weights of the strong engine, in one place. Units: evaluation points,
// where a move that makes an open four is worth about 1000.
#pragma once

#include <cstdint>

#include "strong/pattern.h"

namespace quarn::strong {

// Value of an empty square for a colour, by the pattern a stone of that
// colour there would make on one line (summed over the four lines), and
// extra by what its four lines make together. Three steps, each halfway from
// the weights of the day to those fitted to self-play results (tools/tune;
// the third is told at PairWeight below):
// the first (3 600 games) won by +47 +- 49 Elo in self-play and scored 83 %
// against pbrain-quarn on 20x20 at 1 s (81 % before); the second (400 games
// of that version) won by +50 +- 34 in self-play and scored 59.5 of 76
// points on the contested openings against pbrain-quarn (58.5 before), but
// 80 % and 81.5 % over 100 games of 20x20 and 15x15 at 1 s, where the first
// step scored 83 % on both: within the noise.
constexpr std::int16_t PatternWeight[PatternCount] = {
    0,     // None
    0,     // Block1
    6,     // Flex1
    24,    // Block2
    42,    // Flex2
    108,   // Block3
    70,    // Flex3
    32,    // Block4
    247,   // Flex4
    1000,  // Five
};
constexpr std::int16_t ThreatWeight[ThreatKinds] = {
    0,    // None
    49,   // Three
    382,  // ThreeThree
    158,  // Four
    830,  // FourThree
    100,  // FlexFour
    0,    // Five
};

// Extra value of a square by its two strongest line patterns together,
// [strongest][second] (the first index at least the second): what a stone
// there prepares on two lines at once, such as two threes that become a
// four-three with one more stone. With every weight here but the tempo,
// halfway to a fit to 3 162 self-play games (quarn_tune_eval --keep-tempo):
// the fit values a lone line little and a three with a second line far
// more (an open three with a blocked three 287, a four with a blocked
// three 425, where the old sums gave 144 and 258). Halfway it won by
// +62 +- 35 in self-play and scored 82 % and 84 % over 100 games of
// 20x20 and 15x15 at 1 s against pbrain-quarn (80 % and 81.5 % before);
// the full fit won by +23 +- 34 and scored 76 % and 81.5 %.
constexpr std::int16_t PairWeight[PatternCount][PatternCount] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-26, -11, 0, 0, 0, 0, 0, 0, 0, 0},
    {-22, -10, -30, 0, 0, 0, 0, 0, 0, 0},
    {-26, -7, -46, -56, 0, 0, 0, 0, 0, 0},
    {-28, -32, -52, -56, -52, 0, 0, 0, 0, 0},
    {-84, -86, -86, -92, -74, -152, 0, 0, 0, 0},
    {-40, -20, -32, -6, 0, -10, 258, 0, 0, 0},
    {-60, -42, -18, -14, 55, 45, 20, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// The side not to move's combinations, weighed on their own: its squares
// are threats the side to move can still answer or outrun (its open three
// counts 17 where the side to move's counts 49). Moved with the pairs
// above; a split fit taken alone scored +10 +- 34 in self-play.
// Its line patterns weigh as the side to move's: scaling all of its square
// values by 1.25 scored 69.5 % against pbrain-quarn over 100 games at 1 s
// where weighing them alike scored 79.5 %.
constexpr std::int16_t WaiterThreatWeight[ThreatKinds] = {
    0,    // None
    17,   // Three
    125,  // ThreeThree
    154,  // Four
    809,  // FourThree
    100,  // FlexFour
    0,    // Five
};

// Side to move's bonus for holding the move. A move adds far more to its
// colour's square values than it takes from the other's, so without it the
// score swings by several hundred points from one depth to the next. 400
// beat 20 by a wide margin (72 % against pbrain-quarn on 20x20 at 1 s,
// where 20 scored 60 %); in self-play 300 beat 200 and 400 beat 300 by
// +106 and +58 Elo, and 500 scored the same as 400. Moved with the square
// weights above: halfway to the fitted 616, then halfway to 638.
constexpr int Tempo = 573;

// Move ordering: score of a square for the side to move, by the threat it
// makes for itself and the one it takes away from the opponent.
constexpr std::int32_t AttackOrder[ThreatKinds] = {0, 2000, 20000, 5000, 40000, 100000, 1000000};
constexpr std::int32_t DefenceOrder[ThreatKinds] = {0, 1500, 8000, 1200, 15000, 50000, 500000};

// Search.
constexpr int AspirationWindow = 60;
// Root ordering bonus of the moves after which quarn's search on the root
// found the opponent in need of a quiet move, and of its own choice: each
// above an open three's score and below a four's, so that they come before
// the late-move reductions start. Against pbrain-quarn at 1 s: 89 % and 84 % on
// 20x20, 91.5 % on 15x15 (the version before: 85.3 % and 90.3 % over three
// runs each); within the noise, kept for both sizes' small gain.
constexpr std::int32_t RootQuietBonus = 3000;
constexpr std::int32_t RootChoiceBonus = 3000;
// Moves tried before reductions start, at a PV node and elsewhere.
constexpr int LateMoveReductionFrom = 4;
constexpr int LateMoveReductionFromNonPv = 2;
// A reduction of 2 plies from this move at this depth or more, 3 from the
// later move at the greater depth (1 otherwise).
constexpr int ReductionTwoFrom = 8;
constexpr int ReductionTwoDepth = 4;
constexpr int ReductionThreeFrom = 16;
constexpr int ReductionThreeDepth = 6;
constexpr int MaxBranching = 30;  // candidates kept at an ordinary node
// Quiet moves (no open three or better for either colour, not a killer)
// tried at a non-PV node of depth d < LateMovePruningDepth. With the
// reductions from depth 2 it scored +38 +- 48 Elo in self-play and 81 %
// against pbrain-quarn on 20x20 at 1 s (75 % without).
constexpr int LateMovePruningDepth = 4;
constexpr int LateMoveCount[LateMovePruningDepth] = {0, 5, 8, 13};
// A leaf facing a threat of the opponent searches its answers, but only
// this many plies past the iteration's depth; then the static value stands.
// Chains of threats and answers up to twice the depth plus 8 made nearly
// all of the tree (on a 20x20 middle game, 1 300 of 147 000 nodes at depth
// 5 were ordinary); 4 plies beat that by +70 +- 49 Elo in self-play and
// scored 75 % against pbrain-quarn on 20x20 at 1 s (72 % before).
constexpr int ThreatExtensionPlies = 4;
constexpr int VcfLeafDepth = 12;  // four-moves a leaf solver may play
constexpr int VcfRootDepth = 30;
constexpr std::int64_t VcfRootNodes = 20000;
constexpr int VcfInsideVctDepth = 10;           // four-moves of the solver inside a threat search
constexpr int VctRootDepth = 6;                 // threat moves of the root's threat search
constexpr std::int64_t VctRootNodes = 30000;    // our own threat search at the root
constexpr std::int64_t VctGuardNodes = 200000;  // the opponent's, before and after root moves
constexpr int VctGuardMoves = 12;               // root moves checked against its threats
constexpr std::int64_t DefenceGenerationCost = 8;  // solver moves one defence list costs
constexpr std::int64_t VcfLeafNodes = 600;

// Root prover, in percent of the turn's optimum (clock) or of the node
// budget. Measured against pbrain-quarn: 45 % for quarn's search scored
// better than 22 % (with the opponent's threats checked separately) and than
// 55 % at 500 ms a move. At 1 s, these shares (with the replacement of a
// refuted choice checked too, and 900 ms of the turn) scored 69.5 % over 100
// games against 62.5 % for 45/20/30; a 50 % check scored the same.
constexpr int ProverOwnShare = 40;      // quarn's search on the root
constexpr int ProverSearchShare = 15;   // then the search, softly
constexpr int ProverSearchEnd = 60;     // and at most up to here
constexpr int ProverCheckShare = 40;    // the check of its choice
constexpr int ProverCheckMin = 5;       // no check on less than this
constexpr int ProverCheckEnd = 97;      // no check may end after this
constexpr int ProverResearchShare = 5;  // a search after a refuted choice
// Iterations of a prover call when no clock and no node limit bound the turn.
constexpr std::int32_t ProverDefaultIterations = 20000;

}  // namespace quarn::strong
