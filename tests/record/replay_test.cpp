// Replays the frozen record of the fixed-budget engine's play: every session's
// input is written to a fresh process as a manager would send it, and the
// replies must come back byte for byte as recorded. Any change of behaviour,
// however small, fails here with the session and the reply line named; an
// optimisation must never fail it. To change the play on purpose, record it
// again with tools/record/make_record.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/engines.h"

namespace {

struct Session {
    std::string Title;   // header line without "=== "
    std::string Input;   // bytes sent
    std::string Output;  // bytes the engine must write
    // For naming a fault: each reply line and the input line it answers.
    std::vector<std::string> Replies;
    std::vector<std::string> AnsweredInput;
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "\xNN" stands for one byte; everything else is itself.
bool Unescape(const std::string& text, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        if (i + 3 >= text.size()) return false;
        if (text[i + 1] != 'x' || HexValue(text[i + 2]) < 0 || HexValue(text[i + 3]) < 0)
            return false;
        bytes += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
        i += 3;
    }
    return true;
}

// Reads the record; an empty result (with a message) when it is malformed.
std::vector<Session> LoadRecord(const char* path, std::string& error) {
    std::vector<Session> sessions;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = std::string("cannot open ") + path;
        return {};
    }
    std::string line, bytes, lastInput;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        const auto fail = [&](const char* what) {
            error = std::string(path) + ":" + std::to_string(lineNumber) + ": " + what;
            sessions.clear();
        };
        if (line.rfind("=== ", 0) == 0) {
            sessions.push_back({line.substr(4), {}, {}, {}, {}});
            lastInput = "(start)";
            continue;
        }
        if (sessions.empty()) {
            fail("a line before the first session");
            return {};
        }
        Session& s = sessions.back();
        const bool unended = line.rfind(">| ", 0) == 0;
        const std::size_t skip = unended ? 3 : 2;
        if (line.size() < skip || !Unescape(line.substr(skip), bytes)) {
            fail("bad escape or short line");
            return {};
        }
        if (unended || line.rfind("> ", 0) == 0) {
            s.Input += bytes;
            if (!unended) s.Input += '\n';
            lastInput = line.substr(skip);
        } else if (line.rfind("< ", 0) == 0) {
            s.Output += bytes;
            s.Output += "\r\n";
            s.Replies.push_back(line.substr(2));
            s.AnsweredInput.push_back(lastInput);
        } else {
            fail("a line that is neither input nor reply");
            return {};
        }
    }
    return sessions;
}

constexpr const char* NoOutput = "no output at all";

// Empty when the engine answered the session as recorded; otherwise what
// differs, down to the first byte.
std::string ReplaySession(const Session& s) {
    quarntest::EngineProcess engine(quarntest::FixedEngine());
    if (!engine.Started()) return "the engine did not start";
    // Written from a second thread: a long session must not block on a full
    // output pipe while the whole input is still being written.
    std::thread writer([&] {
        engine.SendRaw(s.Input);
        engine.CloseInput();
    });
    bool complete = false;
    const std::string got = engine.ReadRest(complete);
    writer.join();
    const auto status = engine.WaitExit();

    if (got.empty() && !s.Output.empty())
        return std::string(NoOutput) + ", exit status " +
               (status ? std::to_string(*status) : "none");
    if (got != s.Output) {
        const std::size_t at = static_cast<std::size_t>(
            std::mismatch(got.begin(), got.end(), s.Output.begin(), s.Output.end()).first -
            got.begin());
        const std::size_t reply =
            static_cast<std::size_t>(std::count(s.Output.begin(), s.Output.begin() + at, '\n'));
        std::string message = "first difference at byte " + std::to_string(at) + ", reply line " +
                              std::to_string(reply + 1);
        if (reply < s.Replies.size()) {
            message += " (answering '" + s.AnsweredInput[reply] + "'): expected '" +
                       s.Replies[reply] + "'";
        } else {
            message += ": expected the end of output";
        }
        const std::size_t lineStart = got.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1;
        message += ", got '" + got.substr(from, got.find('\n', from) - from) + "'";
        if (!complete) message += " (the engine stopped answering)";
        return message;
    }
    if (!status || *status != 0)
        return "exit status " + (status ? std::to_string(*status) : std::string("none"));
    return {};
}

TEST(FrozenRecord, EverySessionIsAnsweredAsRecorded) {
    std::string error;
    const std::vector<Session> sessions = LoadRecord(QUARN_RECORD_PATH, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(sessions.empty());

    // Sessions are independent processes: run them on every core.
    std::atomic<std::size_t> next{0};
    std::mutex failuresMutex;
    std::vector<std::pair<std::size_t, std::string>> failures;
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            for (std::size_t i; (i = next++) < sessions.size();) {
                std::string fault = ReplaySession(sessions[i]);
                // An engine that wrote nothing at all may not have started:
                // Wine now and then fails to start one of many processes.
                // The engine answers its input alone, so a real fault
                // repeats.
                for (int retry = 0; retry < 2 && fault.rfind(NoOutput, 0) == 0; ++retry)
                    fault = ReplaySession(sessions[i]);
                if (fault.empty()) continue;
                std::lock_guard<std::mutex> lock(failuresMutex);
                failures.emplace_back(i, std::move(fault));
            }
        });
    }
    for (std::thread& t : pool) t.join();

    std::sort(failures.begin(), failures.end());
    for (const auto& [i, fault] : failures)
        ADD_FAILURE() << "session " << sessions[i].Title << ": " << fault;
    EXPECT_EQ(failures.size(), 0u) << "of " << sessions.size() << " sessions";
}

}  // namespace
