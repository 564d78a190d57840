// quarn_match: two engines play each other through the brain protocol, with
// a referee, from a file of balanced openings; each opening is played twice
// with the colours swapped. Prints every game, then W/L/D of the first
// engine, its score, the Elo difference with a 95 % margin, and failures
// (crashes, late replies, illegal moves). With --sprt the run stops as soon
// as the sequential probability ratio test accepts either hypothesis.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "protocol/engine_process.h"
#include "tools/common/move_text.h"

namespace {

using quarntest::EngineProcess;
using Clock = std::chrono::steady_clock;

// Command-line settings, written only by ParseOptions before any worker thread starts and only
// read afterwards, so the game threads share them without a lock.
struct Options {
    std::string Engine[2];
    std::string OpeningsPath;
    int Size = 15;
    int Games = 0;  // 0: each opening of the file twice
    int FirstOpening = 0;
    int TurnMs = 1000;
    int MatchMs = 0;  // 0: no match clock
    // Extra milliseconds granted on top of the turn limit before a reply counts as late.
    int SlackMs = 100;
    int FirstMoveSlackMs = 1000;  // a process's first reply may build its tables
    long MaxMemory = 0;           // bytes; 0: not sent
    int Concurrency = 1;
    bool Sprt = false;
    // Elo0 and Elo1 are the two hypotheses of the sequential test, Alpha and Beta its error rates;
    // main derives the LLR stopping bounds from Alpha and Beta.
    double Elo0 = 0, Elo1 = 10, Alpha = 0.05, Beta = 0.05;
    bool Verbose = false;
    std::string GamesPath;  // each game's moves appended here when set
};
Options Opt;

using quarn::tools::Point;

// Openings as lists of points, black first.
std::vector<std::vector<Point>> Openings;

// "h8i9j7": letter = x, number = y + 1; or "0,0, 1,-1": offsets from the centre.
std::optional<std::vector<Point>> ParseOpening(const std::string& line, int size) {
    // A line with no comma at all goes to the letter-and-number parser; a single comma anywhere
    // makes the whole line be read as offset pairs.
    if (line.find(',') == std::string::npos) return quarn::tools::ParseMoveText(line, size);
    std::vector<int> numbers;
    const char* p = line.c_str();
    char* end = nullptr;
    // Separators are any run of spaces and commas; a CR or LF ends the list, so CRLF files read
    // the same as LF files.
    for (;;) {
        while (*p == ' ' || *p == ',') ++p;
        if (!*p || *p == '\r' || *p == '\n') break;
        const long v = std::strtol(p, &end, 10);
        // Beyond any board: refused before the sums below can overflow.
        if (end == p || v < -100 || v > 100) return std::nullopt;
        numbers.push_back(static_cast<int>(v));
        p = end;
    }
    // An odd count leaves an x without its y, so the line is refused.
    if (numbers.size() % 2) return std::nullopt;
    std::vector<Point> points;
    for (std::size_t i = 0; i < numbers.size(); i += 2)
        points.push_back({numbers[i] + size / 2, numbers[i + 1] + size / 2});
    // When the shared check fails, the whole opening is dropped, not just the offending point.
    if (!quarn::tools::OnBoardAndDistinct(points, size)) return std::nullopt;
    return points;
}

// Referee's board: 0 empty, 1 black, 2 white.
struct Board {
    int Size;
    std::vector<int> Cell;
    // Cells are row-major, index y * Size + x; At does no bounds check, so callers test Inside
    // first.
    explicit Board(int n) : Size(n), Cell(static_cast<std::size_t>(n * n), 0) {}
    int& At(int x, int y) { return Cell[static_cast<std::size_t>(y * Size + x)]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Size && y < Size; }
    // Five or more in a row through (x, y) for its colour (freestyle).
    bool Five(int x, int y) {
        // Counts same-coloured stones outward in both senses along four directions, starting at 1
        // for the stone itself: a row at x = 3..7 checked from x = 5 gives 1 + 2 + 2 = 5.
        // Overlines count too.
        const int c = At(x, y);
        static const int dx[4] = {1, 0, 1, 1}, dy[4] = {0, 1, 1, -1};
        for (int d = 0; d < 4; ++d) {
            int run = 1;
            for (int s = -1; s <= 1; s += 2)
                for (int k = 1; Inside(x + s * k * dx[d], y + s * k * dy[d]) &&
                                At(x + s * k * dx[d], y + s * k * dy[d]) == c;
                     ++k)
                    ++run;
            if (run >= 5) return true;
        }
        return false;
    }
};

// Results name the engine (first or second as given on the command line), not the colour.
enum class End { FirstWins, SecondWins, Draw };

struct GameOutcome {
    End Result = End::Draw;
    std::string Reason;
    int Moves = 0;
    bool Failure = false;  // a crash, late reply or illegal move decided it
    long MaxReplyMs[2] = {0, 0};
    std::string Record;  // every stone, opening included: "h8i9..."
};

// Serialises stdout and the verbose move lines; the worker also holds it while updating the tally,
// the games file and the LLR.
std::mutex OutputMutex;

struct Player {
    std::unique_ptr<EngineProcess> Process;
    int Colour;            // 1 black, 2 white
    bool Started = false;  // has had its first move request
    // Meaningful only with a match clock; charged the measured time of each reply.
    long TimeLeft;
    long MaxReplyMs = 0;
};

std::optional<Point> ParseMove(const std::string& line) {
    int x = 0, y = 0;
    char rest = 0;
    // sscanf returns 2 only when nothing follows y: "7,8" passes, "7,8 " reads a third character
    // and is refused. Negative numbers pass here and are caught by Board::Inside.
    if (std::sscanf(line.c_str(), "%d,%d%c", &x, &y, &rest) != 2) return std::nullopt;
    return Point{x, y};
}

// Reads the move reply, skipping MESSAGE and DEBUG lines. Nothing on a
// crash or when no reply comes within waitMs.
std::optional<std::string> ReadMoveReply(EngineProcess& p, int waitMs) {
    // The deadline is fixed once, so MESSAGE and DEBUG lines do not extend the total wait; each
    // read gets only the time still left.
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        auto line = p.ReadLine(static_cast<int>(left));
        // An empty read result ends the wait with nothing; PlayGame then decides between crash and
        // silence.
        if (!line) return std::nullopt;
        if (line->rfind("MESSAGE", 0) == 0 || line->rfind("DEBUG", 0) == 0) continue;
        return line;
    }
}

// Engine e (0: first, 1: second) plays black when blackEngine == e.
GameOutcome PlayGame(int opening, int blackEngine) {
    GameOutcome out;
    const std::vector<Point>& stones = Openings[static_cast<std::size_t>(opening)];
    Board board(Opt.Size);
    Player players[2];
    for (int e = 0; e < 2; ++e) {
        Player& p = players[e];
        // Fresh processes for every game, so no engine state carries over from one game to the
        // next.
        p.Process = std::make_unique<EngineProcess>(Opt.Engine[e].c_str());
        p.Colour = e == blackEngine ? 1 : 2;
        p.TimeLeft = Opt.MatchMs;
        EngineProcess& proc = *p.Process;
        proc.Send("INFO timeout_turn " + std::to_string(Opt.TurnMs));
        proc.Send("INFO timeout_match " + std::to_string(Opt.MatchMs));
        if (Opt.MatchMs) proc.Send("INFO time_left " + std::to_string(Opt.MatchMs));
        if (Opt.MaxMemory) proc.Send("INFO max_memory " + std::to_string(Opt.MaxMemory));
        proc.Send("INFO rule 0");
        proc.Send("START " + std::to_string(Opt.Size));
        // Each engine has up to 30 s to answer START with exactly OK; anything else forfeits the
        // game to the other engine as a failure.
        const auto ok = ReadMoveReply(proc, 30000);
        if (!ok || *ok != "OK") {
            out.Result = e == 0 ? End::SecondWins : End::FirstWins;
            out.Reason =
                "engine " + std::to_string(e + 1) + " did not start: " + ok.value_or("(none)");
            out.Failure = true;
            return out;
        }
    }
    std::vector<Point> played = stones;
    // The index of s in the opening gives its colour: even indices are black (1), odd ones white
    // (2).
    for (const Point& s : stones) board.At(s.X, s.Y) = static_cast<int>(&s - &stones[0]) % 2 + 1;
    // Black moves next after an even-length opening; three stones leave white (2) to move.
    int toMove = stones.size() % 2 == 0 ? 1 : 2;  // colour
    const int total = Opt.Size * Opt.Size;
    auto loser = [&](int e) { return e == 0 ? End::SecondWins : End::FirstWins; };
    // Every stone, opening included; a game lost by a failure keeps its
    // record too, to replay the position that failed.
    auto record = [&] {
        for (const Point& s : played)
            out.Record += static_cast<char>('a' + s.X) + std::to_string(s.Y + 1);
    };
    // The loop ends on a full board unless a five or a failure leaves it first.
    while (static_cast<int>(played.size()) < total) {
        // Index of the engine whose colour is to move.
        const int e = players[0].Colour == toMove ? 0 : 1;
        Player& p = players[e];
        EngineProcess& proc = *p.Process;
        // The request: the whole position the first time, then the
        // opponent's last move.
        if (Opt.MatchMs) proc.Send("INFO time_left " + std::to_string(p.TimeLeft));
        std::string request;
        // BEGIN only on an empty board; otherwise the first request lists every stone so far,
        // marked 1 for the engine's own colour and 2 for the other's. With an opening, both
        // engines get BOARD, the second's already holding the first engine's reply.
        if (!p.Started) {
            if (played.empty()) {
                request = "BEGIN\n";
            } else {
                request = "BOARD\n";
                for (std::size_t i = 0; i < played.size(); ++i) {
                    const int colour = static_cast<int>(i % 2) + 1;
                    // Stones past the opening alternate too: black, white, ...
                    request += std::to_string(played[i].X) + "," + std::to_string(played[i].Y) +
                               "," + (colour == p.Colour ? "1" : "2") + "\n";
                }
                request += "DONE\n";
            }
        } else {
            // Later requests need only the opponent's last stone, since the colours strictly
            // alternate.
            const Point& last = played.back();
            request = "TURN " + std::to_string(last.X) + "," + std::to_string(last.Y) + "\n";
        }
        const auto sent = Clock::now();
        proc.SendRaw(request);
        int limit = Opt.TurnMs;
        // The match clock shortens the turn limit when less time is left than a full turn.
        if (Opt.MatchMs && p.TimeLeft < limit) limit = static_cast<int>(p.TimeLeft);
        const int slack = Opt.SlackMs + (p.Started ? 0 : Opt.FirstMoveSlackMs);
        // The read waits 10 s beyond limit + slack so that a late reply is still read and reported
        // with its time. Example: TurnMs 1000, SlackMs 100, first move: slack 1100, wait 12100 ms;
        // a first reply at 1500 ms passes, a later one at 1150 ms is late.
        const auto reply = ReadMoveReply(proc, limit + slack + 10000);
        // Measured from before the request was written, so pipe transfer counts against the
        // engine.
        const long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        p.Started = true;
        p.MaxReplyMs = std::max(p.MaxReplyMs, ms);
        out.MaxReplyMs[e] = p.MaxReplyMs;
        const std::string who = "engine " + std::to_string(e + 1);
        // The referee.
        if (!reply) {
            out.Result = loser(e);
            out.Failure = true;
            // An exit seen within 100 ms is reported as a crash, otherwise as no answer.
            out.Reason = who + (proc.WaitExit(100) ? " crashed" : " did not answer");
            record();
            return out;
        }
        // Late only when strictly beyond limit + slack; the game is lost even though the reply
        // arrived.
        if (ms > limit + slack) {
            out.Result = loser(e);
            out.Failure = true;
            out.Reason = who + " late: " + std::to_string(ms) + " ms";
            record();
            return out;
        }
        if (Opt.MatchMs) p.TimeLeft -= ms;
        const auto move = ParseMove(*reply);
        // Unparsable, off the board, or on an occupied point: each loses the game for the engine
        // that sent it.
        if (!move || !board.Inside(move->X, move->Y) || board.At(move->X, move->Y) != 0) {
            out.Result = loser(e);
            out.Failure = true;
            out.Reason = who + " illegal move: " + *reply;
            record();
            return out;
        }
        board.At(move->X, move->Y) = toMove;
        played.push_back(*move);
        ++out.Moves;
        if (Opt.Verbose) {
            std::lock_guard<std::mutex> lock(OutputMutex);
            std::printf("  %s: %s (%ld ms)\n", who.c_str(), reply->c_str(), ms);
        }
        // Only lines through the new stone are checked; the stone decides for the engine that
        // placed it, whatever its colour.
        if (board.Five(move->X, move->Y)) {
            out.Result = e == 0 ? End::FirstWins : End::SecondWins;
            out.Reason = who + " made five";
            break;
        }
        // 3 - colour swaps 1 and 2.
        toMove = 3 - toMove;
    }
    // No reason set means the loop ran out of empty points: Result keeps its default, a draw.
    if (out.Reason.empty()) out.Reason = "board full";
    record();
    // Each engine gets END and up to 2 s to exit.
    for (Player& p : players) {
        p.Process->Send("END");
        p.Process->WaitExit(2000);
    }
    return out;
}

// Score of the first engine and its Elo; the margin from the per-game
// variance of the score (95 %, normal approximation).
struct Tally {
    // Failures are also counted among Wins or Losses; Games() counts every game once.
    int Wins = 0, Losses = 0, Draws = 0, Failures = 0;
    int Games() const { return Wins + Losses + Draws; }
    // With no games the score is 0.5, which EloOf turns into 0.
    double Score() const { return Games() ? (Wins + 0.5 * Draws) / Games() : 0.5; }
    // Variance of one game's score, taking 1, 0 and 0.5 as values: 6 wins, 2 losses, 2 draws give
    // mu 0.7 and (6*0.09 + 2*0.49 + 2*0.04)/10 = 0.16.
    double Variance() const {
        const double mu = Score(), n = Games();
        if (n == 0) return 0;
        return (Wins * (1 - mu) * (1 - mu) + Losses * mu * mu + Draws * (0.5 - mu) * (0.5 - mu)) /
               n;
    }
};

double EloOf(double score) {
    // Clamping keeps the logarithm finite: a perfect score maps to about +2400 instead of
    // infinity.
    score = std::clamp(score, 1e-6, 1 - 1e-6);
    // Inverse of ScoreOf: a score of 0.75 gives -400 * log10(1/3), about +191.
    return -400.0 * std::log10(1.0 / score - 1.0);
}

// ScoreOf(0) is 0.5 and ScoreOf(10) about 0.5144.
double ScoreOf(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

// Log-likelihood ratio of elo1 against elo0 (normal approximation of the
// score, as fishtest's trinomial test).
double Llr(const Tally& t) {
    const double var = t.Variance();
    // A zero variance (all wins, all losses or all draws) keeps the LLR at 0, so such a run never
    // stops early.
    if (t.Games() == 0 || var <= 0) return 0;
    const double s0 = ScoreOf(Opt.Elo0), s1 = ScoreOf(Opt.Elo1);
    // Positive when the score lies above the midpoint of s0 and s1. With Elo0 0, Elo1 10 and the
    // 6/2/2 tally: 10 * 0.0144 * (1.4 - 1.0144) / 0.32, about 0.17.
    return t.Games() * (s1 - s0) * (2 * t.Score() - s0 - s1) / (2 * var);
}

void PrintSummary(const Tally& t) {
    const double mu = t.Score();
    // Standard error of the mean score over the games played.
    const double se = t.Games() ? std::sqrt(t.Variance() / t.Games()) : 0;
    const double elo = EloOf(mu);
    // The score-to-Elo map is not linear, so the two ends of the score interval are mapped and
    // half their distance is reported.
    const double margin = (EloOf(mu + 1.96 * se) - EloOf(mu - 1.96 * se)) / 2;
    std::printf(
        "engine 1 vs engine 2: games %d, W/L/D %d/%d/%d, score %.1f%%, Elo %+.0f +- %.0f, "
        "failures %d\n",
        t.Games(), t.Wins, t.Losses, t.Draws, 100 * mu, elo, margin, t.Failures);
}

void Usage() {
    std::fprintf(stderr,
                 "usage: quarn_match --engine1 PATH --engine2 PATH --openings FILE [--size N]\n"
                 "       [--games N] [--first-opening I] [--turn-ms MS] [--match-ms MS]\n"
                 "       [--slack-ms MS] [--max-memory BYTES] [--concurrency K]\n"
                 "       [--sprt ELO0 ELO1] [--alpha A] [--beta B] [--verbose]\n"
                 "       [--games-file FILE]\n");
    // Status 2 for every command-line error, the same as the setup errors in main.
    std::exit(2);
}

void ParseOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            // A flag given without its value prints usage and exits.
            if (i + 1 >= argc) Usage();
            return argv[++i];
        };
        if (a == "--engine1")
            Opt.Engine[0] = next();
        else if (a == "--engine2")
            Opt.Engine[1] = next();
        else if (a == "--openings")
            Opt.OpeningsPath = next();
        else if (a == "--size")
            Opt.Size = std::atoi(next().c_str());
        else if (a == "--games")
            Opt.Games = std::atoi(next().c_str());
        else if (a == "--first-opening")
            Opt.FirstOpening = std::atoi(next().c_str());
        else if (a == "--turn-ms")
            Opt.TurnMs = std::atoi(next().c_str());
        else if (a == "--match-ms")
            Opt.MatchMs = std::atoi(next().c_str());
        else if (a == "--slack-ms")
            Opt.SlackMs = std::atoi(next().c_str());
        else if (a == "--max-memory")
            Opt.MaxMemory = std::atol(next().c_str());
        else if (a == "--concurrency")
            Opt.Concurrency = std::max(1, std::atoi(next().c_str()));
        else if (a == "--sprt") {
            // --sprt consumes the next two arguments, Elo0 then Elo1.
            Opt.Sprt = true;
            Opt.Elo0 = std::atof(next().c_str());
            Opt.Elo1 = std::atof(next().c_str());
        } else if (a == "--alpha")
            Opt.Alpha = std::atof(next().c_str());
        else if (a == "--beta")
            Opt.Beta = std::atof(next().c_str());
        else if (a == "--verbose")
            Opt.Verbose = true;
        else if (a == "--games-file")
            Opt.GamesPath = next();
        else
            Usage();
    }
    if (Opt.Engine[0].empty() || Opt.Engine[1].empty() || Opt.OpeningsPath.empty()) Usage();
    // Boards from 5x5 to 20x20 only.
    if (Opt.Size < 5 || Opt.Size > 20) Usage();
}

}  // namespace

int main(int argc, char** argv) {
    ParseOptions(argc, argv);
    std::ifstream file(Opt.OpeningsPath);
    if (!file) {
        std::fprintf(stderr, "quarn_match: cannot read %s\n", Opt.OpeningsPath.c_str());
        return 2;
    }
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Lines that fail to parse or do not fit the board are skipped silently, so opening
        // numbers in the output count only the kept lines.
        if (auto o = ParseOpening(line, Opt.Size)) Openings.push_back(*o);
    }
    if (Openings.empty()) {
        std::fprintf(stderr, "quarn_match: no opening of %s fits %dx%d\n", Opt.OpeningsPath.c_str(),
                     Opt.Size, Opt.Size);
        return 2;
    }
    const int games = Opt.Games > 0 ? Opt.Games : 2 * static_cast<int>(Openings.size());
    std::printf("%s vs %s, %dx%d, %d ms a move%s, %d games from %s\n", Opt.Engine[0].c_str(),
                Opt.Engine[1].c_str(), Opt.Size, Opt.Size, Opt.TurnMs,
                Opt.MatchMs ? (", " + std::to_string(Opt.MatchMs) + " ms a game").c_str() : "",
                games, Opt.OpeningsPath.c_str());
    std::fflush(stdout);

    FILE* gamesFile = nullptr;
    // Append mode keeps the games of earlier runs in the file.
    if (!Opt.GamesPath.empty() && !(gamesFile = std::fopen(Opt.GamesPath.c_str(), "a"))) {
        std::fprintf(stderr, "quarn_match: cannot write %s\n", Opt.GamesPath.c_str());
        return 2;
    }
    Tally tally;
    std::atomic<int> nextGame{0};
    std::atomic<bool> stop{false};
    // With Alpha = Beta = 0.05 the bounds are about -2.94 and +2.94.
    const double lower = std::log(Opt.Beta / (1 - Opt.Alpha));
    const double upper = std::log((1 - Opt.Beta) / Opt.Alpha);
    // Each thread claims the next game number atomically, so every number is played once; stop is
    // checked only before claiming, so games in flight still finish and are tallied.
    auto worker = [&] {
        for (;;) {
            if (stop.load()) return;
            const int g = nextGame.fetch_add(1);
            if (g >= games) return;
            // Game 2k and 2k+1 share an opening; the first engine is black in the first.
            const int opening = (Opt.FirstOpening + g / 2) % static_cast<int>(Openings.size());
            // Engine 1 is black on even g, engine 2 on odd g.
            const int black = g % 2;
            // Played outside the lock, so with --concurrency K up to K games run at once.
            const GameOutcome o = PlayGame(opening, black);
            std::lock_guard<std::mutex> lock(OutputMutex);
            if (o.Result == End::FirstWins)
                ++tally.Wins;
            else if (o.Result == End::SecondWins)
                ++tally.Losses;
            else
                ++tally.Draws;
            if (o.Failure) ++tally.Failures;
            if (gamesFile) {
                // One line a game: number, first engine's colour, result, moves.
                std::fprintf(gamesFile, "%d %s %s %s\n", g + 1, black == 0 ? "black" : "white",
                             o.Result == End::FirstWins    ? "1-0"
                             : o.Result == End::SecondWins ? "0-1"
                                                           : "1/2",
                             o.Record.c_str());
                // Flushed per game so the file stays complete if the run is cut short.
                std::fflush(gamesFile);
            }
            std::printf(
                "game %d: opening %d, engine %d black: %s, %s, %d moves (slowest reply "
                "%ld / %ld ms)%s\n",
                g + 1, opening + 1, black + 1,
                o.Result == End::FirstWins    ? "1-0"
                : o.Result == End::SecondWins ? "0-1"
                                              : "1/2",
                o.Reason.c_str(), o.Moves, o.MaxReplyMs[0], o.MaxReplyMs[1],
                o.Failure ? " FAILURE" : "");
            // The test is applied after every finished game; crossing either bound sets stop for
            // all threads.
            if (Opt.Sprt) {
                const double llr = Llr(tally);
                std::printf("  LLR %.2f (%.2f, %.2f)\n", llr, lower, upper);
                if (llr <= lower || llr >= upper) stop.store(true);
            }
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < Opt.Concurrency; ++i) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    PrintSummary(tally);
    // Recomputed from the final tally, which may include games finished after the stop.
    if (Opt.Sprt) {
        const double llr = Llr(tally);
        std::printf("SPRT elo0 %.1f elo1 %.1f: LLR %.2f, %s\n", Opt.Elo0, Opt.Elo1, llr,
                    llr >= upper   ? "H1 accepted"
                    : llr <= lower ? "H0 accepted"
                                   : "no decision");
    }
    // Any failure in any game gives exit status 1; setup errors gave 2 above.
    return tally.Failures ? 1 : 0;
}
