// Whole games of the engine against itself, two processes and a referee in
// between: every reply must be a free point of the board, arrive within the
// turn's time, and the game ends at five in a row or a full board.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/engines.h"

namespace {

using quarntest::Engine;
using quarntest::EngineProcess;
using quarntest::FixedEngine;
using Clock = std::chrono::steady_clock;
using Point = std::pair<int, int>;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

struct GameRecord {
    std::vector<Point> Moves;
    int Winner = 0;  // 1 the player who began, 2 the other, 0 none
    long long WorstReplyMs = 0;
    bool Completed = false;  // ended by five or a full board, every reply legal
};

class Referee {
public:
    explicit Referee(int n) : n_(n), board_(static_cast<std::size_t>(n * n), 0) {}

    bool Free(Point p) const {
        return p.first >= 0 && p.first < n_ && p.second >= 0 && p.second < n_ &&
               At(p.first, p.second) == 0;
    }
    void Place(Point p, int colour) {
        board_[static_cast<std::size_t>(p.second * n_ + p.first)] = colour;
    }
    bool Full() const {
        for (int c : board_)
            if (c == 0) return false;
        return true;
    }
    // Five or more in a row through p, of p's colour.
    bool Five(Point p) const {
        const int colour = At(p.first, p.second);
        const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (const auto& d : steps) {
            int run = 1;
            for (int sign : {1, -1}) {
                int x = p.first + sign * d[0], y = p.second + sign * d[1];
                while (x >= 0 && x < n_ && y >= 0 && y < n_ && At(x, y) == colour) {
                    ++run;
                    x += sign * d[0];
                    y += sign * d[1];
                }
            }
            if (run >= 5) return true;
        }
        return false;
    }

private:
    int At(int x, int y) const { return board_[static_cast<std::size_t>(y * n_ + x)]; }
    int n_;
    std::vector<int> board_;
};

std::optional<Point> ParseMove(const std::string& line) {
    int x = 0, y = 0;
    char tail = 0;
    if (std::sscanf(line.c_str(), "%d,%d%c", &x, &y, &tail) != 2) return std::nullopt;
    return Point{x, y};
}

// Plays one game between two fresh engines on an n x n board. With timeLeft
// above 0 each engine is told that much time is left before every move.
GameRecord PlayGame(const std::vector<std::string>& engine, int n, int timeoutTurn,
                    int timeLeft = 0) {
    GameRecord record;
    EngineProcess first(engine), second(engine);
    EngineProcess* engines[2] = {&first, &second};
    for (EngineProcess* e : engines) {
        EXPECT_TRUE(e->Started());
        e->Send("START " + std::to_string(n));
        const std::optional<std::string> ok = e->ReadLine();
        if (ok != std::optional<std::string>("OK")) {
            const std::optional<int> status = e->WaitExit(1000);
            ADD_FAILURE() << "START " << n << " answered '" << ok.value_or("(nothing)")
                          << "'; the engine "
                          << (status ? "exited with status " + std::to_string(*status)
                                     : std::string("is still running"));
        }
        e->Send("INFO timeout_turn " + std::to_string(timeoutTurn));
        e->Send("INFO timeout_match 0");
    }
    Referee referee(n);
    std::string command = "BEGIN";
    for (int turn = 0;; ++turn) {
        EngineProcess& mover = *engines[turn % 2];
        if (timeLeft > 0) mover.Send("INFO time_left " + std::to_string(timeLeft));
        const auto start = Clock::now();
        mover.Send(command);
        const std::optional<std::string> reply = mover.ReadLine();
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (ms > record.WorstReplyMs) record.WorstReplyMs = ms;
        if (!reply) {
            ADD_FAILURE() << "no reply to " << command << " at move " << turn + 1;
            return record;
        }
        const std::optional<Point> move = ParseMove(*reply);
        if (!move || !referee.Free(*move)) {
            ADD_FAILURE() << "illegal reply '" << *reply << "' at move " << turn + 1;
            return record;
        }
        record.Moves.push_back(*move);
        referee.Place(*move, turn % 2 + 1);
        if (referee.Five(*move)) {
            record.Winner = turn % 2 + 1;
            break;
        }
        if (referee.Full()) break;
        command = "TURN " + std::to_string(move->first) + "," + std::to_string(move->second);
    }
    for (EngineProcess* e : engines) {
        e->Send("END");
        EXPECT_EQ(e->ReadLine(), std::optional<std::string>("MESSAGE See you in hell!"));
        EXPECT_EQ(e->WaitExit(), std::optional<int>(0));
    }
    record.Completed = true;
    return record;
}

class SelfPlay : public ::testing::TestWithParam<int> {};

// Clock-driven engine. A manager's limit per move is TIMEOUT_TURN (1000 ms);
// the time left (1200 ms) makes the engine's share 150 ms, of which it keeps
// 100 ms back, so a game is quick and a late reply is a real fault, not a
// busy machine.
TEST_P(SelfPlay, GameEndsWithLegalTimelyReplies) {
    constexpr int TimeoutTurn = 1000;
    const int n = GetParam();
    const GameRecord game = PlayGame(Engine(), n, TimeoutTurn, 1200);
    ASSERT_TRUE(game.Completed);
    std::printf("    %dx%d: %zu moves, winner %d, worst reply %lld ms\n", n, n, game.Moves.size(),
                game.Winner, game.WorstReplyMs);
    // Sanitizers slow everything several times over; only legality counts there.
    if (!Sanitized) {
        EXPECT_LE(game.WorstReplyMs, TimeoutTurn);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SelfPlay, ::testing::Values(5, 6, 10, 15, 20),
                         [](const auto& info) { return std::to_string(info.param); });

TEST(SelfPlayFixed, SameGameTwiceGivesTheSameReplies) {
    for (int n : {6, 15}) {
        const GameRecord a = PlayGame(FixedEngine(), n, 0);
        const GameRecord b = PlayGame(FixedEngine(), n, 0);
        ASSERT_TRUE(a.Completed && b.Completed);
        EXPECT_EQ(a.Moves, b.Moves) << n << "x" << n;
        EXPECT_EQ(a.Winner, b.Winner);
    }
}

}  // namespace
