// quarn_soak: engine against engine through the brain protocol, as a
// tournament manager plays it, with a referee to the end of every game.
//
// Every board size in turn, short time limits, and the habits of real
// managers mixed in at random (seeded): INFO time_left before every move,
// the whole position as BOARD before every move, BOARD on an empty board
// instead of BEGIN, START and the first move sent without waiting for OK,
// TAKEBACK and RESTART in mid-game, INFO values such as 2147483647,
// TIMEOUT_MATCH 0, MAX_MEMORY above 2^31, unknown INFO keys and unknown
// commands. Commands that must be refused are sent now and then, and a probe
// checks afterwards that the engine's position is still the one it had.
//
// Counted failures: crashes, hangs, illegal moves, late moves, replies that
// are not exactly one line for their command (MESSAGE lines aside), refusals
// that are wrong or change the position, bare LF line ends, and memory that
// grows over a long session. The exit status is 1 if any count is not 0.
#include <algorithm>
#include <array>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "protocol/engine_process.h"

namespace {

using quarntest::EngineProcess;
using Clock = std::chrono::steady_clock;

constexpr int MinSize = 5;
constexpr int MaxSize = 20;
constexpr std::int64_t NoLimit = 2147483647;

struct Options {
    int Games = 24;
    int TurnMs = 200;  // the usual TIMEOUT_TURN of a game
    std::uint64_t Seed = 1;
    std::vector<std::string> Engines;
    int FirstSize = MinSize;
    int LastSize = MaxSize;
    int RssMoves = 1000;               // moves of one engine process to watch its memory over
    int SlackMs = 50;                  // a reply later than the limit by more than this is late
    int FirstMoveMs = 1000;            // limit of a process's first search (it builds the tables)
    int HangMs = 20000;                // no reply for this long past the limit: a hang
    std::int64_t RssMarginKb = 16384;  // VmRSS allowed above the address space of move 1
    bool Verbose = false;
};

struct Counts {
    // Activity.
    long Games = 0;
    long Moves = 0;
    long Commands = 0;
    long Draws = 0;
    long Restarts = 0;
    long Takebacks = 0;
    long Refused = 0;            // refusals asked for on purpose
    long Probes = 0;             // commands sent to check a position
    long Messages = 0;           // MESSAGE lines read
    long Aborted = 0;            // games given up after a failure
    long WorstReplyMs = 0;       // after the first move of a process
    long WorstFirstReplyMs = 0;  // first move of a process
    long OverLimit = 0;          // moves past the limit, but within the slack
    // Replies to limits of 500 ms or more, not a process's first move: how
    // close to the limit they came (the engine keeps about 100 ms back).
    long TimedReplies = 0, RepliesInWindow = 0, RepliesEarly = 0, RepliesPast = 0;
    long Descheduled = 0;  // moves late only because the engine waited for a CPU
    // Failures.
    long Crashes = 0;
    long Hangs = 0;
    long Illegal = 0;
    long Late = 0;
    long LineCount = 0;    // a reply that is not the one line its command asks for
    long BadRefusals = 0;  // refused a valid command, accepted a bad one, or gave no reason
    long ChangedByRefusal = 0;
    long BareLineEnds = 0;
    long Memory = 0;

    long Failures() const {
        return Crashes + Hangs + Illegal + Late + LineCount + BadRefusals + ChangedByRefusal +
               BareLineEnds + Memory;
    }
};

Counts Count;
Options Opt;

// ---------------------------------------------------------------------------
// Referee: the game as it really stands.

struct Point {
    int X = 0;
    int Y = 0;
    bool operator==(const Point&) const = default;
};

struct Game {
    int Size = 15;
    std::vector<Point> Moves;  // move i was made by player i % 2 (0 moves first)

    int Stone(int x, int y) const {  // -1 empty, else the player
        for (std::size_t i = 0; i < Moves.size(); ++i)
            if (Moves[i].X == x && Moves[i].Y == y) return static_cast<int>(i % 2);
        return -1;
    }
    bool OnBoard(int x, int y) const { return x >= 0 && y >= 0 && x < Size && y < Size; }
    bool Full() const { return static_cast<int>(Moves.size()) == Size * Size; }

    // Five or more in a row through the last move.
    bool LastMoveWins() const {
        if (Moves.empty()) return false;
        const Point p = Moves.back();
        const int player = static_cast<int>((Moves.size() - 1) % 2);
        const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (const auto& d : steps) {
            int run = 1;
            for (int sign : {1, -1}) {
                int x = p.X + sign * d[0];
                int y = p.Y + sign * d[1];
                while (OnBoard(x, y) && Stone(x, y) == player) {
                    ++run;
                    x += sign * d[0];
                    y += sign * d[1];
                }
            }
            if (run >= 5) return true;
        }
        return false;
    }
};

// ---------------------------------------------------------------------------
// One engine process and the manager's model of what it holds.

// A stone as the engine holds it: Code 1 its own, 2 the opponent's.
struct HeldStone {
    Point At;
    int Code = 0;
    bool operator==(const HeldStone&) const = default;
};

enum class Want {
    Ok,       // "OK"
    Echo,     // exactly Text (PLAY)
    Refusal,  // "ERROR <reason>"
    Unknown,  // "UNKNOWN" (or an ERROR line)
    Move,     // a legal point
    About,    // name="..." line
    Message,  // one MESSAGE line that quotes Text
};

struct Pending {
    Want Kind;
    std::string Text;
    std::string Command;
    Clock::time_point Sent;
    int LimitMs = 0;  // Move: the manager's limit for this reply
};

struct Engine {
    int Id = 0;
    std::string Path;
    std::unique_ptr<EngineProcess> Process;
    std::vector<HeldStone> Held;
    int Size = 0;  // 0 before the first START of this process
    long SessionMoves = 0;
    std::deque<Pending> Queue;
    std::deque<std::string> Trace;  // last lines exchanged, shown with a failure
    // Memory over the session: (moves, VmRSS kB, VmHWM kB, VmSize kB, threads).
    std::vector<std::array<long, 5>> Memory;
};

std::array<Engine, 2> Engines;
std::mt19937_64 Random;
long GameNumber = 0;
bool GameFailed = false;
bool Probing = false;  // reply faults during a probe mean the position changed
// SIGTERM: finish the game in play, then report as usual. (SIGINT from a
// terminal reaches the engines too, which would count as crashes.)
volatile std::sig_atomic_t StopRequested = 0;
extern "C" void RequestStop(int) { StopRequested = 1; }

int Below(int n) { return static_cast<int>(Random() % static_cast<std::uint64_t>(n)); }
bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(Random) < p; }

void Remember(Engine& e, const std::string& line) {
    e.Trace.push_back(line);
    if (e.Trace.size() > 24) e.Trace.pop_front();
}

// Counts a failure and tells what happened. A fatal one gives up the game:
// what the engine holds is no longer known.
void Fail(long& counter, Engine& e, const std::string& what, bool fatal = true) {
    if (Probing && (&counter == &Count.BadRefusals || &counter == &Count.LineCount))
        ++Count.ChangedByRefusal;
    else
        ++counter;
    if (fatal) GameFailed = true;
    std::fprintf(stderr, "soak: game %ld, engine %d (%s), %dx%d: %s\n", GameNumber, e.Id,
                 e.Path.c_str(), e.Size, e.Size, what.c_str());
    std::fprintf(stderr, "  last lines (> sent, < received):\n");
    for (const auto& line : e.Trace) std::fprintf(stderr, "    %s\n", line.c_str());
}

void StartProcess(Engine& e) {
    e.Process = std::make_unique<EngineProcess>(e.Path.c_str());
    e.Held.clear();
    e.Size = 0;
    e.SessionMoves = 0;
    e.Queue.clear();
    e.Trace.clear();
    e.Memory.clear();
    if (!e.Process->Started()) {
        std::fprintf(stderr, "soak: cannot start %s\n", e.Path.c_str());
        std::exit(2);
    }
}

void Send(Engine& e, const std::string& command, Want kind, std::string text = {},
          int limitMs = 0) {
    ++Count.Commands;
    Remember(e, "> " + command);
    e.Process->Send(command);
    e.Queue.push_back({kind, std::move(text), command, Clock::now(), limitMs});
}

// A BOARD block: several lines, one reply.
void SendBlock(Engine& e, const std::vector<std::string>& lines, Want kind, int limitMs = 0) {
    std::string all;
    for (const auto& line : lines) {
        all += line + "\n";
        Remember(e, "> " + line);
    }
    ++Count.Commands;
    e.Process->SendRaw(all);
    e.Queue.push_back({kind, {}, lines.front() + " ... " + lines.back(), Clock::now(), limitMs});
}

bool IsMessage(const std::string& line) { return line.rfind("MESSAGE", 0) == 0; }

std::optional<Point> ParseMove(const std::string& line) {
    int x = 0;
    int y = 0;
    std::size_t i = 0;
    auto digits = [&](int& value) {
        const std::size_t start = i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i - start < 3)
            value = value * 10 + (line[i++] - '0');
        return i > start;
    };
    if (!digits(x) || i >= line.size() || line[i++] != ',' || !digits(y) || i != line.size())
        return std::nullopt;
    return Point{x, y};
}

// The next reply line, or nothing after counting a crash or a hang.
std::optional<std::string> ReadReply(Engine& e, int timeoutMs, const std::string& command) {
    const int bareBefore = e.Process->BareLineEnds();
    auto line = e.Process->ReadLine(timeoutMs);
    if (e.Process->BareLineEnds() != bareBefore)
        Fail(Count.BareLineEnds, e, "reply line ended with LF alone: " + line.value_or(""));
    if (line) {
        Remember(e, "< " + *line);
        return line;
    }
    if (const auto status = e.Process->WaitExit(200))
        Fail(Count.Crashes, e,
             "engine ended (status " + std::to_string(*status) + ") awaiting the reply to " +
                 command);
    else
        Fail(Count.Hangs, e, "no reply within " + std::to_string(timeoutMs) + " ms to " + command);
    return std::nullopt;
}

bool IsProtocolReply(const std::string& line) {
    return line == "OK" || line == "UNKNOWN" || line.rfind("ERROR", 0) == 0 || ParseMove(line) ||
           line.rfind("name=", 0) == 0;
}

// A refusal must say what was wrong: "ERROR" and some words.
bool IsReasonedError(const std::string& line) {
    return line.rfind("ERROR ", 0) == 0 && line.size() > 12;
}

// Reads the replies of every queued command, in order. Returns the engine's
// move when one was asked for (at most one per call). False after a failure.
bool Drain(Engine& e, std::optional<Point>* move = nullptr, long* elapsedMs = nullptr) {
    while (!e.Queue.empty()) {
        const Pending p = e.Queue.front();
        e.Queue.pop_front();
        const int timeout = p.LimitMs + Opt.HangMs;
        std::optional<std::string> line;
        if (p.Kind == Want::Message) {
            line = ReadReply(e, timeout, p.Command);
            if (!line) return false;
            ++Count.Messages;
            if (!IsMessage(*line) || line->find(p.Text) == std::string::npos) {
                Fail(
                    Count.BadRefusals, e,
                    "'" + p.Command + "' needs one MESSAGE naming '" + p.Text + "', got: " + *line);
                return false;
            }
            continue;
        }
        for (;;) {
            line = ReadReply(e, timeout, p.Command);
            if (!line) return false;
            if (!IsMessage(*line)) break;
            ++Count.Messages;
        }
        const std::string& r = *line;
        switch (p.Kind) {
            case Want::Ok:
            case Want::Echo: {
                const std::string want = p.Kind == Want::Ok ? "OK" : p.Text;
                if (r == want) break;
                if (r.rfind("ERROR", 0) == 0 || r == "UNKNOWN")
                    Fail(Count.BadRefusals, e, "valid '" + p.Command + "' refused: " + r);
                else
                    Fail(Count.LineCount, e, "'" + p.Command + "' needs '" + want + "', got: " + r);
                return false;
            }
            case Want::Refusal:
            case Want::Unknown: {
                if (IsReasonedError(r) || (p.Kind == Want::Unknown && r == "UNKNOWN")) break;
                if (r.rfind("ERROR", 0) == 0)
                    Fail(Count.BadRefusals, e,
                         "refusal of '" + p.Command + "' names no reason: " + r);
                else if (r == "OK" || ParseMove(r) || r == "UNKNOWN")
                    Fail(Count.BadRefusals, e, "'" + p.Command + "' should be refused, got: " + r);
                else
                    Fail(Count.LineCount, e, "'" + p.Command + "' needs a refusal, got: " + r);
                return false;
            }
            case Want::About:
                if (r.rfind("name=", 0) == 0) break;
                Fail(Count.LineCount, e, "ABOUT needs the about line, got: " + r);
                return false;
            case Want::Move: {
                const long ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - p.Sent)
                        .count();
                const auto point = ParseMove(r);
                if (!point) {
                    if (r.rfind("ERROR", 0) == 0)
                        Fail(Count.BadRefusals, e, "valid '" + p.Command + "' refused: " + r);
                    else if (IsProtocolReply(r))
                        Fail(Count.LineCount, e, "'" + p.Command + "' needs a move, got: " + r);
                    else
                        Fail(Count.Illegal, e,
                             "'" + p.Command + "' answered by a malformed move: " + r);
                    return false;
                }
                if (move) *move = point;
                if (elapsedMs) *elapsedMs = ms;
                break;
            }
            case Want::Message:
                break;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Memory and processor time of an engine process.

// Processor time used so far by all threads of the process, in milliseconds
// (10 ms resolution).
long CpuMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which ends with the last ')'.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(text.c_str() + close + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return static_cast<long>((utime + stime) * 1000 /
                             static_cast<unsigned long>(sysconf(_SC_CLK_TCK)));
}

// A timed search should answer within this many milliseconds before the limit.
constexpr int ReplyWindowMs = 120;

// Time the threads of the process have spent waiting on a run queue (ready,
// but kept from a CPU by other work), in milliseconds; -1 when the kernel
// does not say. Summed over the threads of /proc/<pid>/task.
long RunQueueWaitMs(pid_t pid) {
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
    if (error) return -1;
    unsigned long long waitNs = 0;
    bool any = false;
    for (const auto& task : tasks) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long runNs = 0, queuedNs = 0;
        if (schedstat >> runNs >> queuedNs) {
            waitNs += queuedNs;
            any = true;
        }
    }
    return any ? static_cast<long>(waitNs / 1000000) : -1;
}

std::array<long, 4> ReadStatus(pid_t pid) {
    std::array<long, 4> v{-1, -1, -1, -1};  // VmRSS, VmHWM, VmSize (kB), Threads
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmRSS:" && status >> value)
            v[0] = value;
        else if (key == "VmHWM:" && status >> value)
            v[1] = value;
        else if (key == "VmSize:" && status >> value)
            v[2] = value;
        else if (key == "Threads:" && status >> value)
            v[3] = value;
        status.ignore(1 << 10, '\n');
    }
    return v;
}

void SampleMemory(Engine& e) {
    const long n = e.SessionMoves;
    if (n != 1 && n % 50 != 0) return;
    if (n > Opt.RssMoves) return;
    const auto s = ReadStatus(e.Process->Pid());
    e.Memory.push_back({n, s[0], s[1], s[2], s[3]});
    // Between replies the engine is one thread: no timer outlives its search.
    if (s[3] != 1) Fail(Count.Memory, e, std::to_string(s[3]) + " threads between moves", false);
}

// Report and check of the memory curve once a session reached RssMoves.
bool MemoryReported = false;
void ReportMemory(Engine& e) {
    if (MemoryReported || Opt.RssMoves <= 0 || e.SessionMoves < Opt.RssMoves) return;
    MemoryReported = true;
    std::printf("memory of engine %d over a %d-move session (kB):\n", e.Id, Opt.RssMoves);
    std::printf("  %6s %10s %10s %10s %7s\n", "moves", "VmRSS", "VmHWM", "VmSize", "threads");
    for (const auto& m : e.Memory)
        if (m[0] == 1 || m[0] % 100 == 0)
            std::printf("  %6ld %10ld %10ld %10ld %7ld\n", m[0], m[1], m[2], m[3], m[4]);
    // Every pool is static: the address space at move 1 (program, libraries
    // and zero-filled data, mostly untouched yet) bounds what may ever be
    // resident. A leak grows the address space itself; the timer's stack and
    // allocator arena appear with the first timed search, before move 100.
    // Pages of the pools touched for the first time late in the session are
    // no growth and are only reported.
    long sizeFirst = -1, rssMid = -1, rssEnd = -1, rssPeak = 0, sizeEarly = -1, sizeEnd = -1;
    for (const auto& m : e.Memory) {
        if (m[0] == 1) sizeFirst = m[3];
        if (m[0] == Opt.RssMoves / 2) rssMid = m[1];
        if (m[0] == 100) sizeEarly = m[3];
        rssPeak = std::max(rssPeak, m[2]);
        rssEnd = m[1];
        sizeEnd = m[3];
    }
    if (rssMid >= 0) std::printf("  VmRSS change over the second half: %ld kB\n", rssEnd - rssMid);
    if (sizeFirst >= 0 && rssPeak > sizeFirst + Opt.RssMarginKb)
        Fail(Count.Memory, e,
             "VmHWM " + std::to_string(rssPeak) + " kB beyond the " + std::to_string(sizeFirst) +
                 " kB mapped at move 1",
             false);
    if (sizeEarly >= 0 && sizeEnd > sizeEarly)
        Fail(Count.Memory, e,
             "VmSize grew by " + std::to_string(sizeEnd - sizeEarly) + " kB after move 100", false);
}

// ---------------------------------------------------------------------------
// What the manager does.

// A game's settings and the habits mixed into it.
struct Plan {
    int TurnMs = 0;                       // TIMEOUT_TURN, 0 = as fast as possible
    std::int64_t MatchMs = 0;             // TIMEOUT_MATCH, 0 = no limit
    bool WholeBoard[2] = {false, false};  // BOARD before every move, by engine
    bool EmptyBoardBegin = false;         // BOARD + DONE instead of BEGIN
    bool Pipelined = false;               // START ... first move without waiting for OK
    int RestartAt = -1;                   // ply of a RESTART in mid-game
    std::vector<int> TakebackAt;          // plies of take-backs
    std::vector<int> RefusalAt;           // plies of deliberate refusals
    int AboutAt = -1;
};

Plan MakePlan(int size) {
    Plan p;
    // Mostly the usual limit, sometimes twice it, sometimes "as fast as
    // possible" (0). Shorter limits than the usual one would only measure
    // the engine's fixed cost per move, which does not shrink with them.
    const int roll = Below(20);
    p.TurnMs = roll < 3 ? 0 : roll < 15 ? Opt.TurnMs : 2 * Opt.TurnMs;
    const int match = Below(4);
    // A match clock of 150 turns: ample for the longest game at the engine's
    // share of one eighth of the time left.
    p.MatchMs = match == 0 ? 0 : match == 1 ? NoLimit : std::max(p.TurnMs, Opt.TurnMs) * 150;
    for (bool& b : p.WholeBoard) b = Chance(0.25);
    p.EmptyBoardBegin = Chance(0.3);
    p.Pipelined = Chance(0.5);
    const int plies = size * size;
    if (Chance(0.1)) p.RestartAt = 2 + Below(std::min(plies - 2, 30));
    for (int k = Chance(0.35) ? 1 + Below(3) : 0; k > 0; --k)
        p.TakebackAt.push_back(2 + Below(std::min(plies - 2, 40)));
    for (int k = Chance(0.5) ? 1 + Below(3) : 0; k > 0; --k)
        p.RefusalAt.push_back(Below(std::min(plies, 40)));
    if (Chance(0.1)) p.AboutAt = Below(std::min(plies, 20));
    return p;
}

bool Has(const std::vector<int>& plies, int ply) {
    return std::find(plies.begin(), plies.end(), ply) != plies.end();
}

// INFO lines, which expect no reply.
void SendSilent(Engine& e, const std::string& line) {
    ++Count.Commands;
    Remember(e, "> " + line);
    e.Process->Send(line);
}

// INFO lines a manager sends that the engine must take silently or refuse
// with one MESSAGE: unknown keys, odd but valid values, values beyond 32 bits.
void SendInfoNoise(Engine& e) {
    static const char* unknownKeys[] = {
        "INFO rule 1", "INFO game_type 1",   "INFO folder /tmp/quarn soak", "INFO evaluate 3,4",
        "info Rule 4", "INFO usedatabase 0", "INFO thread_num 2",           "INFO caution 0,0,1",
    };
    for (int k = Below(3); k >= 0; --k) SendSilent(e, unknownKeys[Below(8)]);
    static const char* memory[] = {"83886080",   "0",          "2147483647",
                                   "3000000000", "4294967296", "2147483648"};
    const int m = Below(6);
    const std::string line =
        std::string(Chance(0.5) ? "INFO max_memory " : "INFO MAX_MEMORY ") + memory[m];
    if (m >= 3)
        Send(e, line, Want::Message, memory[m]);
    else
        SendSilent(e, line);
}

// New game on engine e: START (or RESTART) and the match settings. With a
// pipelined plan nothing is read until the engine has to move.
bool NewGame(Engine& e, int size, const Plan& plan, std::int64_t timeLeft) {
    if (e.Size == size && Chance(0.5))
        Send(e, "RESTART", Want::Ok);
    else
        Send(e, Chance(0.2) ? "start " + std::to_string(size) : "START " + std::to_string(size),
             Want::Ok);
    e.Size = size;
    e.Held.clear();
    SendSilent(e, "INFO timeout_turn " + std::to_string(plan.TurnMs));
    SendSilent(e, "INFO timeout_match " + std::to_string(plan.MatchMs));
    SendSilent(e, "INFO time_left " + std::to_string(timeLeft));
    SendInfoNoise(e);
    if (!plan.Pipelined) return Drain(e);
    return true;
}

// Takes back the stones e holds beyond the game's moves.
bool FollowTakeback(Engine& e, int player, const Game& game) {
    for (;;) {
        bool prefix = e.Held.size() <= game.Moves.size();
        for (std::size_t i = 0; prefix && i < e.Held.size(); ++i)
            prefix = e.Held[i].At == game.Moves[i] &&
                     e.Held[i].Code == (static_cast<int>(i % 2) == player ? 1 : 2);
        if (prefix) return true;
        Send(e,
             Chance(0.3) ? "TAKEBACK " + std::to_string(e.Held.back().At.X) + "," +
                               std::to_string(e.Held.back().At.Y)
                         : "TAKEBACK",
             Want::Ok);
        e.Held.pop_back();
        ++Count.Takebacks;
        if (!Drain(e)) return false;
    }
}

std::string PointText(Point p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

// Checks e's position: every stone it should hold is refused as occupied, a
// point off the board is refused, and a few empty points (the far corner
// among them) take a stone, which is then taken back.
bool ProbePosition(Engine& e) {
    if (!Drain(e)) return false;
    Probing = true;
    auto check = [&](const std::string& command, Want kind, const std::string& text = {}) {
        ++Count.Probes;
        Send(e, command, kind, text);
    };
    std::size_t sent = 0;
    for (const auto& s : e.Held) {
        check("PLAY " + PointText(s.At), Want::Refusal);
        if (++sent % 64 == 0 && !Drain(e)) {
            Probing = false;
            return false;
        }
    }
    check("PLAY " + std::to_string(e.Size) + "," + std::to_string(Below(e.Size)), Want::Refusal);
    // The empty points: all of them when few are left, else the far corner
    // (if empty) and three more at random.
    std::vector<Point> empty;
    for (int y = 0; y < e.Size; ++y)
        for (int x = 0; x < e.Size; ++x) {
            const Point p{x, y};
            if (std::none_of(e.Held.begin(), e.Held.end(),
                             [&](const HeldStone& s) { return s.At == p; }))
                empty.push_back(p);
        }
    if (empty.size() > 4) {
        std::vector<Point> sample;
        if (empty.back() == Point{e.Size - 1, e.Size - 1}) {
            sample.push_back(empty.back());
            empty.pop_back();
        }
        std::shuffle(empty.begin(), empty.end(), Random);
        sample.insert(sample.end(), empty.begin(), empty.begin() + 3);
        empty = sample;
    }
    for (const Point p : empty) {
        check("PLAY " + PointText(p), Want::Echo, PointText(p));
        check("TAKEBACK", Want::Ok);
    }
    const bool ok = Drain(e);
    Probing = false;
    return ok;
}

// A command the engine must refuse, chosen among those that fit, then the probe.
bool SendRefusal(Engine& e, const Game& game, int player) {
    ++Count.Refused;
    const int n = e.Size;
    std::vector<std::string> block;
    switch (Below(e.Held.empty() ? 6 : 8)) {
        case 0:
            Send(e, "START " + std::to_string(Chance(0.5) ? 4 : 21), Want::Refusal);
            break;
        case 1:
            Send(e, Chance(0.5) ? "START" : "START -15", Want::Refusal);
            break;
        case 2:
            Send(e, "TURN " + std::to_string(n) + "," + std::to_string(Below(n)), Want::Refusal);
            break;
        case 3:
            Send(e, Chance(0.5) ? "PLAY -1,3" : "TURN 3,99999999999", Want::Refusal);
            break;
        case 4: {
            static const char* unknown[] = {"FOO",     "TURNX 1,1", "DONE",
                                            "",        " TURN 1,1", "RECTSTART 10,10",
                                            "SUGGEST", "SWAP2BOARD"};
            Send(e, unknown[Below(8)], Want::Unknown);
            if (e.Queue.back().Command == "SWAP2BOARD") {
                // Managers that use it send a block; each line alone is unknown.
                Send(e, "DONE", Want::Unknown);
            }
            break;
        }
        case 5: {
            // A BOARD block with one bad line: refused as a whole.
            block.push_back("BOARD");
            for (std::size_t i = 0; i < game.Moves.size(); ++i)
                block.push_back(PointText(game.Moves[i]) + "," +
                                (static_cast<int>(i % 2) == player ? "1" : "2"));
            const int bad = Below(3);
            if (bad == 0)
                block.push_back(std::to_string(Below(n)) + "," + std::to_string(n) + ",2");
            else if (bad == 1)
                block.push_back("0,0,3");
            else
                block.push_back(game.Moves.empty() ? "0,0,1\n0,0,2"
                                                   : PointText(game.Moves[0]) + ",1");
            block.push_back("DONE");
            SendBlock(e, block, Want::Refusal);
            break;
        }
        case 6: {
            const Point p =
                e.Held[static_cast<std::size_t>(Below(static_cast<int>(e.Held.size())))].At;
            Send(e, "TURN " + PointText(p), Want::Refusal);
            break;
        }
        default: {
            const Point p =
                e.Held[static_cast<std::size_t>(Below(static_cast<int>(e.Held.size())))].At;
            Send(e, "PLAY " + PointText(p), Want::Refusal);
            break;
        }
    }
    return ProbePosition(e);
}

// Asks engine e (playing as player) for its move in the game and checks it.
// On a full board the request is refused; the stones it carries are taken.
bool RequestMove(Engine& e, int player, Game& game, const Plan& plan, std::int64_t& timeLeft) {
    const bool full = game.Full();
    const Want want = full ? Want::Refusal : Want::Move;
    auto codeOf = [&](std::size_t i) { return static_cast<int>(i % 2) == player ? 1 : 2; };
    // What e already holds: a prefix of the game, perhaps all but the last move.
    bool prefix = e.Held.size() <= game.Moves.size();
    for (std::size_t i = 0; prefix && i < e.Held.size(); ++i)
        prefix = e.Held[i].At == game.Moves[i] && e.Held[i].Code == codeOf(i);
    const std::size_t k = game.Moves.size();

    const bool matchLimited = plan.MatchMs != 0 && plan.MatchMs != NoLimit;
    SendSilent(e, "INFO time_left " + std::to_string(matchLimited ? timeLeft : NoLimit));
    // The manager's limit for this reply.
    std::int64_t limit = plan.TurnMs > 0 ? plan.TurnMs : Opt.TurnMs;
    if (matchLimited) limit = std::min(limit, timeLeft);
    // The first search of a process builds the pattern tables: a start-up
    // allowance, as managers give for loading.
    if (e.SessionMoves == 0) limit = std::max<std::int64_t>(limit, Opt.FirstMoveMs);
    const int limitMs = static_cast<int>(limit);

    const long cpuBefore = CpuMs(e.Process->Pid());
    const long waitBefore = RunQueueWaitMs(e.Process->Pid());
    if (k == 0 && e.Held.empty() && !plan.EmptyBoardBegin) {
        Send(e, "BEGIN", want, {}, limitMs);
    } else if (prefix && !plan.WholeBoard[e.Id] && e.Held.size() + 1 == k) {
        Send(e, "TURN " + PointText(game.Moves.back()), want, {}, limitMs);
    } else {
        std::vector<std::string> block{"BOARD"};
        for (std::size_t i = 0; i < k; ++i)
            block.push_back(PointText(game.Moves[i]) + "," + std::to_string(codeOf(i)));
        block.push_back(Chance(0.2) ? "done" : "DONE");
        SendBlock(e, block, want, limitMs);
    }
    e.Held.clear();
    for (std::size_t i = 0; i < k; ++i) e.Held.push_back({game.Moves[i], codeOf(i)});
    if (full) {
        ++Count.Refused;
        return ProbePosition(e);
    }

    std::optional<Point> move;
    long ms = 0;
    if (!Drain(e, &move, &ms)) return false;
    const long cpuMs = CpuMs(e.Process->Pid()) - cpuBefore;
    const long waitAfter = RunQueueWaitMs(e.Process->Pid());
    const long waitMs = waitBefore >= 0 && waitAfter >= 0 ? waitAfter - waitBefore : -1;
    if (!move) {
        Fail(Count.LineCount, e, "no move read");
        return false;
    }
    long& worst = e.SessionMoves == 0 ? Count.WorstFirstReplyMs : Count.WorstReplyMs;
    worst = std::max(worst, ms);
    if (!game.OnBoard(move->X, move->Y) || game.Stone(move->X, move->Y) >= 0) {
        Fail(Count.Illegal, e, "illegal move " + PointText(*move) + " (taken or off the board)");
        return false;
    }
    if (ms > limit) ++Count.OverLimit;
    if (limit >= 500 && e.SessionMoves > 0) {
        ++Count.TimedReplies;
        if (ms > limit)
            ++Count.RepliesPast;
        else if (ms >= limit - ReplyWindowMs)
            ++Count.RepliesInWindow;
        else
            ++Count.RepliesEarly;
    }
    // A late reply is excused only when the engine demonstrably waited for a
    // CPU: without its time on the run queue it would have been in time. A
    // sleep, a busy wait or a slow search of its own is never excused.
    if (ms > limit + Opt.SlackMs && waitMs >= 0 && ms - waitMs <= limit + Opt.SlackMs) {
        ++Count.Descheduled;
        std::fprintf(stderr,
                     "soak: game %ld, engine %d: move after %ld ms (limit %" PRId64
                     " ms), %ld ms of it waiting for a CPU (%ld ms of processor time)\n",
                     GameNumber, e.Id, ms, limit, waitMs, cpuMs);
    } else if (ms > limit + Opt.SlackMs) {
        Fail(Count.Late, e,
             "move after " + std::to_string(ms) + " ms with " + std::to_string(cpuMs) +
                 " ms of processor time and " + std::to_string(waitMs) +
                 " ms waiting for a CPU, limit " + std::to_string(limit) + " ms");
    }
    if (matchLimited) timeLeft -= ms;
    game.Moves.push_back(*move);
    e.Held.push_back({*move, 1});
    ++e.SessionMoves;
    ++Count.Moves;
    SampleMemory(e);
    if (Opt.Verbose)
        std::printf("  engine %d: %s in %ld ms (%ld ms of processor time), limit %" PRId64 " ms\n",
                    e.Id, PointText(*move).c_str(), ms, cpuMs, limit);
    return !GameFailed;
}

// Plays one game to its end. False after a failure.
bool PlayGame(int size, int first) {
    Plan plan = MakePlan(size);
    Game game;
    game.Size = size;
    std::int64_t timeLeft[2];
    const bool matchLimited = plan.MatchMs != 0 && plan.MatchMs != NoLimit;
    for (int side = 0; side < 2; ++side) {
        timeLeft[side] = matchLimited ? plan.MatchMs : NoLimit;
        Engine& e = Engines[static_cast<std::size_t>((first + side) % 2)];
        if (!NewGame(e, size, plan, timeLeft[side])) return false;
        // A take-back with nothing on the board: refused, nothing changes.
        if (Chance(0.05)) {
            ++Count.Refused;
            Send(e, "TAKEBACK", Want::Refusal);
            if (!ProbePosition(e)) return false;
        }
    }
    for (int ply = 0;; ++ply) {
        if (game.LastMoveWins()) break;
        const int player = static_cast<int>(game.Moves.size() % 2);
        Engine& e = Engines[static_cast<std::size_t>((first + player) % 2)];
        if (ply == plan.RestartAt) {
            plan.RestartAt = -1;
            ++Count.Restarts;
            game.Moves.clear();
            for (Engine& f : Engines) {
                Send(f, "RESTART", Want::Ok);
                f.Held.clear();
                if (!Drain(f)) return false;
            }
            continue;
        }
        if (Has(plan.TakebackAt, ply) && game.Moves.size() >= 2) {
            const int undo = 1 + Below(2);
            for (int u = 0; u < undo; ++u) game.Moves.pop_back();
            for (int side = 0; side < 2; ++side)
                if (!FollowTakeback(Engines[static_cast<std::size_t>((first + side) % 2)], side,
                                    game))
                    return false;
            continue;
        }
        if (Has(plan.RefusalAt, ply) && !SendRefusal(e, game, player)) return false;
        if (ply == plan.AboutAt) Send(e, "ABOUT", Want::About);
        if (!RequestMove(e, player, game, plan, timeLeft[player])) return false;
        if (game.LastMoveWins()) break;
        if (game.Full()) {
            // A draw. The next player's request finds no point and is refused.
            ++Count.Draws;
            const int next = 1 - player;
            if (!RequestMove(Engines[static_cast<std::size_t>((first + next) % 2)], next, game,
                             plan, timeLeft[next]))
                return false;
            break;
        }
        if (e.Id == 0) ReportMemory(e);
        if (GameFailed) return false;
    }
    if (Opt.Verbose)
        std::printf("game %ld: %dx%d, %zu moves\n", GameNumber, size, size, game.Moves.size());
    return true;
}

bool EndSession(Engine& e) {
    if (!Drain(e)) return false;
    if (!e.Process->Silent(50)) {
        const auto line = e.Process->ReadLine(100);
        Fail(Count.LineCount, e, "output nobody asked for: " + line.value_or(""));
        return false;
    }
    Send(e, "END", Want::Ok);
    e.Queue.clear();
    for (;;) {
        const auto line = ReadReply(e, Opt.HangMs, "END");
        if (!line) return false;
        if (*line == "MESSAGE See you in hell!") break;
        if (!IsMessage(*line)) {
            Fail(Count.LineCount, e, "END needs the farewell, got: " + *line);
            return false;
        }
    }
    const auto status = e.Process->WaitExit(Opt.HangMs);
    if (!status || *status != 0) {
        Fail(Count.Crashes, e,
             "exit status after END: " + (status ? std::to_string(*status) : std::string("none")));
        return false;
    }
    return true;
}

void Usage() {
    std::fprintf(
        stderr,
        "usage: quarn_soak [--games N] [--turn-ms MS] [--seed S] [--engine PATH [--engine PATH]]\n"
        "                  [--sizes A-B] [--rss-moves N] [--rss-margin-kb KB] [--slack-ms MS]\n"
        "                  [--first-move-ms MS] [--hang-ms MS] [--verbose]\n");
    std::exit(2);
}

void ParseOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage();
            return argv[++i];
        };
        if (a == "--games")
            Opt.Games = std::stoi(value());
        else if (a == "--turn-ms")
            Opt.TurnMs = std::stoi(value());
        else if (a == "--seed")
            Opt.Seed = std::stoull(value());
        else if (a == "--engine")
            Opt.Engines.push_back(value());
        else if (a == "--rss-moves")
            Opt.RssMoves = std::stoi(value());
        else if (a == "--rss-margin-kb")
            Opt.RssMarginKb = std::stol(value());
        else if (a == "--slack-ms")
            Opt.SlackMs = std::stoi(value());
        else if (a == "--first-move-ms")
            Opt.FirstMoveMs = std::stoi(value());
        else if (a == "--hang-ms")
            Opt.HangMs = std::stoi(value());
        else if (a == "--verbose")
            Opt.Verbose = true;
        else if (a == "--sizes") {
            const std::string v = value();
            if (std::sscanf(v.c_str(), "%d-%d", &Opt.FirstSize, &Opt.LastSize) != 2) Usage();
        } else {
            Usage();
        }
    }
    if (Opt.Engines.empty() || Opt.Engines.size() > 2 || Opt.Games < 0 || Opt.TurnMs < 0 ||
        Opt.FirstSize < MinSize || Opt.LastSize > MaxSize || Opt.FirstSize > Opt.LastSize)
        Usage();
}

}  // namespace

int main(int argc, char** argv) {
    ParseOptions(argc, argv);
    Random.seed(Opt.Seed);
    for (int i = 0; i < 2; ++i) {
        Engines[static_cast<std::size_t>(i)].Id = i;
        Engines[static_cast<std::size_t>(i)].Path =
            Opt.Engines[static_cast<std::size_t>(i) % Opt.Engines.size()];
        StartProcess(Engines[static_cast<std::size_t>(i)]);
        Send(Engines[static_cast<std::size_t>(i)], "ABOUT", Want::About);
    }
    std::signal(SIGTERM, RequestStop);
    const auto start = Clock::now();
    const int sizes = Opt.LastSize - Opt.FirstSize + 1;
    while ((Count.Games < Opt.Games || (Opt.RssMoves > 0 && !MemoryReported)) && !StopRequested) {
        ++GameNumber;
        GameFailed = false;
        const int size = Opt.FirstSize + static_cast<int>(Count.Games % sizes);
        const bool ok = PlayGame(size, static_cast<int>(GameNumber % 2));
        if (ok && !GameFailed) {
            ++Count.Games;
            if (Count.Games % 50 == 0)
                std::fprintf(stderr, "soak: %ld games, %ld moves, %ld failures\n", Count.Games,
                             Count.Moves, Count.Failures());
            continue;
        }
        ++Count.Aborted;
        // Whatever the engines hold now is unknown: fresh processes.
        for (Engine& e : Engines) StartProcess(e);
        if (Count.Aborted > 20 + Opt.Games / 5) {
            std::fprintf(stderr, "soak: too many failed games, giving up\n");
            break;
        }
    }
    for (Engine& e : Engines) EndSession(e);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::printf(
        "soak: %ld games (%ld drawn, %ld aborted), %ld moves, %ld commands in %.0f s, seed %" PRIu64
        "\n",
        Count.Games, Count.Draws, Count.Aborted, Count.Moves, Count.Commands, seconds, Opt.Seed);
    std::printf(
        "  manager habits: %ld restarts, %ld take-backs, %ld refusals asked for, %ld probe "
        "commands, %ld MESSAGE lines\n",
        Count.Restarts, Count.Takebacks, Count.Refused, Count.Probes, Count.Messages);
    std::printf(
        "  slowest move reply: %ld ms (first move of a process: %ld ms); %ld moves past the limit "
        "within the %d ms slack\n",
        Count.WorstReplyMs, Count.WorstFirstReplyMs,
        Count.OverLimit - Count.Late - Count.Descheduled, Opt.SlackMs);
    std::printf(
        "  replies to limits of 500 ms or more (not a first move): %ld; in the last %d ms before "
        "the limit %ld, earlier (the search ended by itself) %ld, past the limit %ld\n",
        Count.TimedReplies, ReplyWindowMs, Count.RepliesInWindow, Count.RepliesEarly,
        Count.RepliesPast);
    std::printf("  late only for want of a CPU (waited on the run queue): %ld\n",
                Count.Descheduled);
    std::printf(
        "  failures: crashes %ld, hangs %ld, illegal %ld, late %ld, reply lines %ld, refusals %ld, "
        "changed by refusal %ld, bare LF %ld, memory %ld\n",
        Count.Crashes, Count.Hangs, Count.Illegal, Count.Late, Count.LineCount, Count.BadRefusals,
        Count.ChangedByRefusal, Count.BareLineEnds, Count.Memory);
    if (Opt.RssMoves > 0 && !MemoryReported)
        std::printf("  memory: no session reached %d moves\n", Opt.RssMoves);
    return Count.Failures() == 0 ? 0 : 1;
}
