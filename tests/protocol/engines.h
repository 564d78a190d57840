// Which programs the protocol tests start. By default the engines of this
// build (paths fixed when the tests are built); the environment variables
// QUARN_ENGINE, QUARN_FIXED_ENGINE and QUARN_STRONG_ENGINE replace them with
// a command prefix, split at blanks, so the same tests drive another build
// of the engines, e.g.
//   QUARN_ENGINE="wine64 build/windows/pbrain-quarn.exe"
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace quarntest {

inline std::vector<std::string> CommandFrom(const char* variable, const char* builtIn) {
    const char* set = std::getenv(variable);
    if (set == nullptr || *set == '\0') return {builtIn};
    std::vector<std::string> words;
    std::istringstream in(set);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The clock-driven engine, pbrain-quarn.
#ifdef QUARN_ENGINE_PATH
inline std::vector<std::string> Engine() { return CommandFrom("QUARN_ENGINE", QUARN_ENGINE_PATH); }
#endif

// The fixed-budget engine, pbrain-quarn-fixed: every reply a function of the input.
#ifdef QUARN_FIXED_ENGINE_PATH
inline std::vector<std::string> FixedEngine() {
    return CommandFrom("QUARN_FIXED_ENGINE", QUARN_FIXED_ENGINE_PATH);
}
#endif

// The strong engine, pbrain-quarn-strong (the clock-driven program; its
// argument "fixed N" gives the deterministic mode).
#ifdef QUARN_STRONG_ENGINE_PATH
inline std::vector<std::string> StrongEngine() {
    return CommandFrom("QUARN_STRONG_ENGINE", QUARN_STRONG_ENGINE_PATH);
}
#endif

// True when the environment names another engine than this build's.
inline bool OtherEngine() {
    for (const char* variable : {"QUARN_ENGINE", "QUARN_FIXED_ENGINE", "QUARN_STRONG_ENGINE"}) {
        const char* set = std::getenv(variable);
        if (set != nullptr && *set != '\0') return true;
    }
    return false;
}

// The engine's command with arguments after it.
inline std::vector<std::string> With(std::vector<std::string> command,
                                     const std::vector<std::string>& args) {
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

}  // namespace quarntest
