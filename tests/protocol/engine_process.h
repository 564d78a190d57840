// Runs an engine binary as a manager does: commands into its standard input,
// replies read line by line from its standard output, every wait bounded.
// Standard error is inherited, so sanitizer reports reach the test log.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace quarntest {

class EngineProcess {
public:
    // Generous: sanitizer builds build the pattern tables several times slower.
    static constexpr int DefaultTimeoutMs = 60000;

    // The program at path, started with no argument.
    explicit EngineProcess(const char* path) : EngineProcess(std::vector<std::string>{path}) {}

    // command[0] is the program (looked up in PATH when it has no slash), the
    // rest its arguments; e.g. {"wine64", "pbrain-quarn.exe"}.
    explicit EngineProcess(const std::vector<std::string>& command) {
        // A write to an engine that has already exited must fail, not kill the test.
        ::signal(SIGPIPE, SIG_IGN);
        if (command.empty()) return;
        int toEngine[2] = {-1, -1};
        int fromEngine[2] = {-1, -1};
        if (::pipe2(toEngine, O_CLOEXEC) != 0 || ::pipe2(fromEngine, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toEngine[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromEngine[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(toEngine[0]);
        ::close(fromEngine[1]);
        input_ = toEngine[1];
        output_ = fromEngine[0];
    }

    ~EngineProcess() {
        CloseInput();
        if (output_ >= 0) ::close(output_);
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }

    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    bool Started() const { return pid_ > 0; }

    // Process id, for reading /proc/<pid>/status.
    pid_t Pid() const { return pid_; }

    // Writes the bytes as they are; false if the engine no longer reads.
    bool SendRaw(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(input_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // One command line, ended with LF as managers on this platform send it.
    bool Send(std::string_view line) { return SendRaw(std::string(line) + "\n"); }

    // Ends the engine's standard input (end of file).
    void CloseInput() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }

    // The next reply line without its line end, or nothing when none arrives
    // within the timeout or the engine closed its output. A line that does
    // not end with CR LF is still returned and counted in BareLineEnds.
    std::optional<std::string> ReadLine(int timeoutMs = DefaultTimeoutMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const std::size_t lf = pending_.find('\n');
            if (lf != std::string::npos) {
                std::string line = pending_.substr(0, lf);
                pending_.erase(0, lf + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                else
                    ++bareLineEnds_;
                return line;
            }
            if (!Fill(deadline)) return std::nullopt;
        }
    }

    // Everything the engine writes from here to the end of its output, as raw
    // bytes; complete is false when the output was still open at the timeout.
    std::string ReadRest(bool& complete, int timeoutMs = DefaultTimeoutMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Fill(deadline)) {
        }
        complete = output_ >= 0 && Clock::now() < deadline;
        std::string rest;
        rest.swap(pending_);
        return rest;
    }

    // True when the engine writes nothing (not even a partial line) for ms.
    bool Silent(int ms) {
        if (!pending_.empty()) return false;
        return !Fill(Clock::now() + std::chrono::milliseconds(ms));
    }

    // Exit status once the engine has ended (128 + signal number when killed
    // by a signal), or nothing if it is still running after the timeout.
    std::optional<int> WaitExit(int timeoutMs = DefaultTimeoutMs) {
        if (pid_ <= 0) return std::nullopt;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int status = 0;
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exited_ = true;
                if (WIFEXITED(status)) return WEXITSTATUS(status);
                if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
                return std::nullopt;
            }
            if (r < 0 || Clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Reply lines seen so far that ended with a bare LF instead of CR LF.
    int BareLineEnds() const { return bareLineEnds_; }

private:
    using Clock = std::chrono::steady_clock;

    // Appends whatever the engine has written by the deadline; false on
    // timeout or end of output.
    bool Fill(Clock::time_point deadline) {
        if (output_ < 0) return false;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            if (left < 0) return false;
            pollfd p{output_, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            char buffer[4096];
            const ssize_t n = ::read(output_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            pending_.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool exited_ = false;
    int bareLineEnds_ = 0;
    std::string pending_;
};

}  // namespace quarntest
