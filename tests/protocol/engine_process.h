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

    // Exactly the next count bytes of output, line ends untouched, or
    // nothing when they do not all arrive within the timeout.
    std::optional<std::string> ReadBytes(std::size_t count, int timeoutMs = DefaultTimeoutMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (pending_.size() < count)
            if (!Fill(deadline)) return std::nullopt;
        std::string bytes = pending_.substr(0, count);
        pending_.erase(0, count);
        return bytes;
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

// What a program wrote and how it ended, for programs that run to their end.
struct Finished {
    int Status = -1;  // exit status, 128 + signal number, or -1 when it did not end in time
    std::string Out;  // standard output
    std::string Err;  // standard error
};

// Starts command (as EngineProcess does) with no input, reads both of its
// outputs and waits for it to end, for at most timeoutMs. Reading stops when
// the program has ended and its outputs hold nothing more, not at their end
// of file: under Wine, helper processes the first program starts keep them
// open.
inline Finished RunToEnd(const std::vector<std::string>& command, int timeoutMs = 60000) {
    Finished result;
    if (command.empty()) return result;
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&result.Out, &result.Err};
    // Reads what is there within waitMs; false when nothing came.
    auto drain = [&](int waitMs) {
        const int ready = ::poll(p, 2, waitMs);
        if (ready <= 0) return false;
        bool got = false;
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd < 0 || p[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
                got = true;
            } else if (n == 0 || errno != EINTR) {
                ::close(p[i].fd);
                p[i].fd = -1;  // poll skips it from now on
            }
        }
        return got;
    };
    bool ended = pid <= 0;
    while (!ended) {
        drain(10);
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            ended = true;
            if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) result.Status = 128 + WTERMSIG(status);
        } else if (r < 0) {
            ended = true;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ended = true;
        }
    }
    // Everything the program wrote is in the pipes by now.
    while (drain(0)) {
    }
    for (const pollfd& f : p)
        if (f.fd >= 0) ::close(f.fd);
    return result;
}

}  // namespace quarntest
