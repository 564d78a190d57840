// Fits the strong engine's evaluation weights (params.h: PatternWeight,
// ThreatWeight, WaiterThreatWeight, PairWeight, Tempo) to the results of
// played games, by the logistic least-squares method common in chess
// engines: every quiet position of every game gets the probability
// sigmoid(k * eval) that the side to move wins; k is fitted first with the
// weights as they stand, then all weights together by gradient descent
// (Adam) on the squared error.
//
// usage: quarn_tune_eval [--skip N] [--steps N] [--keep-tempo] [--horizon H] [--open-half]
//                        [--size S] [--verdicts V] GAMES_FILE... [--size S GAMES_FILE...]
// A games file holds one game a line, as quarn_match --games-file writes it:
// number, engine 1's colour, result for engine 1, the moves from black's
// first (a1 = the corner). Draws count 0.5. --size gives the board of the
// files after it (15 until one is given); --skip leaves out the first N
// positions of each game (6), which the openings chose. Every tenth game is
// kept apart to check the fit on positions it did not see. --keep-tempo
// leaves Tempo as it is: besides the static value it steadies the search
// from one depth to the next, which a fit to game results cannot see.
//
// --verdicts V gives the next games file's verdicts (tools/tune/verdicts.py):
// for each game, pbrain-quarn's verdict on every position after the opening.
// A position is then labelled by the first proven win or loss within H plies
// (--horizon, 8), from its own side's view, and by the game's result only
// when none is proven that soon (--open-half: 0.5 then, as undecided): the
// labels sit nearer the moves that lost.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "strong/evaluation.h"
#include "strong/params.h"
#include "strong/position.h"
#include "strong/threats.h"
#include "tools/common/move_text.h"

namespace {

using namespace quarn::strong;
using quarn::CellOpp;
using quarn::CellOwn;

// Weights fitted: the line patterns Block1..Flex4, the combinations that
// carry a weight of their own (the side to move's, then the other's), the
// pairs of a square's two strongest patterns (strongest Block1..Flex4,
// second None..strongest), and the tempo.
constexpr int FirstPattern = PatternBlock1;
constexpr int PatternParams = PatternFive - FirstPattern;  // Block1..Flex4
constexpr Threat ThreatParams[] = {ThreatThree, ThreatThreeThree, ThreatFour, ThreatFourThree,
                                   ThreatFlexFour};
constexpr int ThreatParamCount = static_cast<int>(std::size(ThreatParams));
constexpr int WaiterParams = PatternParams + ThreatParamCount;
constexpr int PairParams = WaiterParams + ThreatParamCount;
// Pairs with strongest pattern a (1..8) start at PairParams + a(a+1)/2 - 1.
constexpr int PairIndex(int first, int second) {
    return PairParams + first * (first + 1) / 2 - 1 + second;
}
constexpr int TempoParam = PairIndex(PatternFlex4, PatternFlex4) + 1;
constexpr int ParamCount = TempoParam + 1;

using Features = std::array<std::int16_t, ParamCount>;
using Weights = std::array<double, ParamCount>;

struct Sample {
    Features F;    // side to move's counts, minus the opponent's; tempo 1
    float Result;  // 1 when the side to move won, 0 lost, 0.5 drawn
};

Weights CurrentWeights() {
    Weights w{};
    for (int p = 0; p < PatternParams; ++p) w[p] = PatternWeight[FirstPattern + p];
    for (int t = 0; t < ThreatParamCount; ++t) {
        w[PatternParams + t] = ThreatWeight[ThreatParams[t]];
        w[WaiterParams + t] = WaiterThreatWeight[ThreatParams[t]];
    }
    for (int a = FirstPattern; a < PatternFive; ++a)
        for (int b = 0; b <= a; ++b) w[PairIndex(a, b)] = PairWeight[a][b];
    w[TempoParam] = Tempo;
    return w;
}

std::string ParamName(int i) {
    static const char* const patterns[] = {"None",   "Block1", "Flex1",  "Block2", "Flex2",
                                           "Block3", "Flex3",  "Block4", "Flex4"};
    static const char* const threats[] = {"Three", "ThreeThree", "Four", "FourThree", "FlexFour"};
    if (i < PatternParams) return patterns[FirstPattern + i];
    if (i < WaiterParams) return threats[i - PatternParams];
    if (i < PairParams) return std::string("w.") + threats[i - WaiterParams];
    if (i == TempoParam) return "Tempo";
    for (int a = FirstPattern; a < PatternFive; ++a)
        for (int b = 0; b <= a; ++b)
            if (PairIndex(a, b) == i) return std::string(patterns[a]) + "+" + patterns[b];
    return "?";
}

// A position counts when the search would take its static value at a leaf:
// no five to make or to stop, no open four or double threat of the opponent
// to answer, no open four to make, and no win by continuous fours within
// the leaf solver's budget.
bool Quiet(Position& pos) {
    const std::uint8_t side = pos.SideToMove();
    const std::uint8_t other = Opponent(side);
    if (pos.ThreatCount(side, ThreatFive) || pos.ThreatCount(other, ThreatFive) ||
        pos.ThreatCount(side, ThreatFlexFour) || pos.ThreatCount(other, ThreatFlexFour) ||
        pos.ThreatCount(other, ThreatFourThree) || pos.ThreatCount(other, ThreatThreeThree))
        return false;
    SolverBudget budget;
    budget.Nodes = VcfLeafNodes;
    return SolveVcf(pos, VcfLeafDepth, budget, nullptr) == 0;
}

Features Extract(const Position& pos) {
    Features f{};
    const std::uint8_t side = pos.SideToMove();
    for (int i = 0; i < pos.SquareTotal(); ++i) {
        const Square s = pos.Squares()[i];
        if (!pos.IsEmpty(s)) continue;
        for (const std::uint8_t c : {side, Opponent(side)}) {
            const int sign = c == side ? 1 : -1;
            std::uint8_t patterns[DirectionCount];
            for (int d = 0; d < DirectionCount; ++d) {
                const int p = patterns[d] = pos.PatternAt(c, s, d);
                if (p >= FirstPattern && p < PatternFive) f[p - FirstPattern] += sign;
            }
            const PatternPair pair = StrongestPair(patterns);
            if (pair.First >= FirstPattern && pair.First < PatternFive)
                f[PairIndex(pair.First, pair.Second)] += sign;
            const int threats = c == side ? PatternParams : WaiterParams;
            for (int t = 0; t < ThreatParamCount; ++t)
                if (pos.ThreatAt(c, s) == ThreatParams[t]) f[threats + t] += sign;
        }
    }
    f[TempoParam] = 1;
    return f;
}

double Eval(const Features& f, const Weights& w) {
    double e = 0;
    for (int i = 0; i < ParamCount; ++i) e += f[i] * w[i];
    return e;
}

double Error(const std::vector<Sample>& samples, const Weights& w, double k) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (const Sample& s : samples) {
        const double p = 1 / (1 + std::exp(-k * Eval(s.F, w)));
        sum += (s.Result - p) * (s.Result - p);
    }
    return sum / static_cast<double>(samples.size());
}

// Adam on the squared error, from the weights start; prints the errors every 500 steps
// and returns the weights.
Weights Fit(const std::vector<Sample>& train, const std::vector<Sample>& check,
            const Weights& start, double k, int steps, bool keepTempo) {
    constexpr double Rate = 1.0;  // evaluation points per step, at most about
    constexpr double Beta1 = 0.9;
    constexpr double Beta2 = 0.999;
    Weights w = start, m{}, v{};
    const double n = static_cast<double>(train.size());
    for (int step = 1; step <= steps; ++step) {
        Weights g{};
        for (const Sample& s : train) {
            const double p = 1 / (1 + std::exp(-k * Eval(s.F, w)));
            const double d = -2 * (s.Result - p) * p * (1 - p) * k / n;
            for (int i = 0; i < ParamCount; ++i) g[i] += d * s.F[i];
        }
        for (int i = 0; i < ParamCount; ++i) {
            m[i] = Beta1 * m[i] + (1 - Beta1) * g[i];
            v[i] = Beta2 * v[i] + (1 - Beta2) * g[i] * g[i];
            const double mh = m[i] / (1 - std::pow(Beta1, step));
            const double vh = v[i] / (1 - std::pow(Beta2, step));
            if (vh > 0 && !(keepTempo && i == TempoParam)) w[i] -= Rate * mh / std::sqrt(vh);
        }
        if (step % 500 == 0 || step == steps)
            std::printf("step %d: error %.6f (check %.6f)\n", step, Error(train, w, k),
                        Error(check, w, k));
    }
    return w;
}

// Reads one game line; false when it is not one.
bool ReadGame(const std::string& line, std::string& moves, double& blackScore) {
    std::istringstream in(line);
    std::string number, colour, result;
    if (!(in >> number >> colour >> result >> moves)) return false;
    double engine1 = result == "1-0" ? 1 : result == "0-1" ? 0 : 0.5;
    blackScore = colour == "black" ? engine1 : 1 - engine1;
    return true;
}

// One line of a verdicts file: number, colour, result, the index of the
// first position after the opening, then one verdict a position (WIN, LOSS
// for the side to move, anything else open). Sets, by position index, 1 for
// a win of the side to move, 0 for a loss, -1 open.
bool ReadVerdicts(const std::string& line, std::vector<int>& proven) {
    std::istringstream in(line);
    std::string number, colour, result, word;
    int start = 0;
    if (!(in >> number >> colour >> result >> start) || start < 0) return false;
    proven.assign(static_cast<std::size_t>(start), -1);
    while (in >> word) proven.push_back(word == "WIN" ? 1 : word == "LOSS" ? 0 : -1);
    return true;
}

// The label of position k: the first proven verdict within horizon plies,
// seen from k's side to move, else open (the game's result for that side).
float Label(const std::vector<int>& proven, std::size_t k, int horizon, float open) {
    for (std::size_t j = k; j < proven.size() && j <= k + static_cast<std::size_t>(horizon); ++j)
        if (proven[j] >= 0) return static_cast<float>((j - k) % 2 == 0 ? proven[j] : 1 - proven[j]);
    return open;
}

}  // namespace

int main(int argc, char** argv) {
    int skip = 6;
    int size = 15;
    int steps = 3000;
    bool keepTempo = false;
    int horizon = 8;
    bool openHalf = false;
    bool usable = true;  // every --size a board, before any file is read
    struct GamesFile {
        std::string Name;
        int Size;
        std::string Verdicts;  // empty: labels by game results alone
    };
    std::vector<GamesFile> files;
    std::string verdicts;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--skip" && i + 1 < argc) {
            skip = std::atoi(argv[++i]);
        } else if (a == "--steps" && i + 1 < argc) {
            steps = std::atoi(argv[++i]);
        } else if (a == "--keep-tempo") {
            keepTempo = true;
        } else if (a == "--horizon" && i + 1 < argc) {
            horizon = std::atoi(argv[++i]);
            usable = usable && horizon >= 0;
        } else if (a == "--open-half") {
            openHalf = true;
        } else if (a == "--verdicts" && i + 1 < argc) {
            verdicts = argv[++i];
        } else if (a == "--size" && i + 1 < argc) {
            size = std::atoi(argv[++i]);
            usable = usable && size >= 5 && size <= 20;
        } else {
            files.push_back({a, size, verdicts});
            verdicts.clear();
        }
    }
    // Verdicts name the games file after them; none may be left over.
    if (files.empty() || !usable || !verdicts.empty()) {
        std::fprintf(
            stderr,
            "usage: quarn_tune_eval [--skip N] [--steps N] [--keep-tempo] [--horizon H] "
            "[--open-half] [--size S] [--verdicts V] GAMES_FILE... [--size S GAMES_FILE...] "
            "(S from 5 to 20)\n");
        return 2;
    }
    const auto weights = CurrentWeights();
    std::vector<Sample> train, check;
    int games = 0;
    Position pos;
    int relabelled = 0;
    for (const auto& [name, boardSize, verdictName] : files) {
        std::ifstream file(name);
        std::ifstream verdictFile;
        if (!verdictName.empty()) verdictFile.open(verdictName);
        if (!file || (!verdictName.empty() && !verdictFile)) {
            std::fprintf(stderr, "cannot read %s\n", (file ? verdictName : name).c_str());
            return 2;
        }
        std::string line;
        std::vector<int> proven;
        while (std::getline(file, line)) {
            std::string moves;
            double blackScore = 0;
            if (!ReadGame(line, moves, blackScore)) continue;
            // The verdicts file runs line by line with the games file.
            proven.clear();
            if (!verdictName.empty()) {
                std::string verdictLine;
                if (!std::getline(verdictFile, verdictLine) || !ReadVerdicts(verdictLine, proven) ||
                    verdictLine.substr(0, verdictLine.find(' ')) !=
                        line.substr(0, line.find(' '))) {
                    std::fprintf(stderr, "%s: does not follow %s at: %s\n", verdictName.c_str(),
                                 name.c_str(), line.c_str());
                    return 2;
                }
            }
            // A game with a point off the board or played twice is left out.
            const auto points = quarn::tools::ParseMoveText(moves, boardSize);
            if (!points) {
                std::fprintf(stderr, "%s: left out: %s\n", name.c_str(), line.c_str());
                continue;
            }
            std::vector<Square> stones;
            for (const auto& p : *points) stones.push_back(SquareOf(p.X, p.Y));
            pos.Reset(boardSize);
            std::vector<Sample>& into = games % 10 == 9 ? check : train;
            ++games;
            for (std::size_t k = 0; k < stones.size(); ++k) {
                if (static_cast<int>(k) >= skip && Quiet(pos)) {
                    const Features f = Extract(pos);
                    // The fitted model must be the engine's evaluation.
                    if (static_cast<int>(std::lround(Eval(f, weights))) != Evaluate(pos)) {
                        std::fprintf(stderr, "features do not give the evaluation\n");
                        return 1;
                    }
                    const bool blackToMove = pos.SideToMove() == CellOwn;
                    const auto result =
                        static_cast<float>(blackToMove ? blackScore : 1 - blackScore);
                    const float label = proven.empty()
                                            ? result
                                            : Label(proven, k, horizon, openHalf ? 0.5F : result);
                    relabelled += label != result;
                    into.push_back({f, label});
                }
                // Read and replayed on the same board: a stone that falls on
                // the padding would corrupt every feature after it.
                if (!pos.IsEmpty(stones[k])) {
                    std::fprintf(stderr, "%s: a stone off the board: %s\n", name.c_str(),
                                 line.c_str());
                    return 1;
                }
                pos.Place(stones[k], k % 2 == 0 ? CellOwn : CellOpp);
            }
        }
    }
    std::printf("%d games, %zu positions to fit, %zu to check, %d labelled apart from the result\n",
                games, train.size(), check.size(), relabelled);
    if (train.empty()) return 1;

    // k: the scale at which the weights as they stand fit best (a scan in
    // factors of 1.1, then halving steps around the best).
    double k = 1e-4;
    double best = Error(train, weights, k);
    for (double step = 1.1; step > 1.0001; step = std::sqrt(step)) {
        for (bool moved = true; moved;) {
            moved = false;
            for (const double f : {step, 1 / step}) {
                const double e = Error(train, weights, k * f);
                if (e < best) {
                    best = e;
                    k *= f;
                    moved = true;
                }
            }
        }
    }
    std::printf("k %.6g: error %.6f (check %.6f)\n", k, best, Error(check, weights, k));

    const Weights w = Fit(train, check, weights, k, steps, keepTempo);
    for (int i = 0; i < ParamCount; ++i)
        std::printf("%-14s %6.0f -> %6.0f\n", ParamName(i).c_str(), weights[i], w[i]);
    // The pairs as params.h spells them.
    std::printf("PairWeight[PatternCount][PatternCount] = {\n");
    for (int a = 0; a < PatternCount; ++a) {
        std::printf("    {");
        for (int b = 0; b < PatternCount; ++b) {
            const bool fitted = a >= FirstPattern && a < PatternFive && b <= a;
            std::printf("%s%ld", b ? ", " : "", fitted ? std::lround(w[PairIndex(a, b)]) : 0L);
        }
        std::printf("},\n");
    }
    std::printf("};\n");
    return 0;
}
