// The brain protocol: one command line in, at most one reply line out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace quarn {

// Longest command line, command word and reply kept; the rest is dropped.
constexpr int LineLimit = 90;

// What another program built on this loop supplies instead of quarn's own
// parts. Every field left empty keeps pbrain-quarn's behaviour.
struct LoopHooks {
    // The ABOUT reply; empty: quarn's.
    std::string_view About = {};
    // Chooses a move for CellCode 1 on the Board, in bordered coordinates,
    // leaving Board and MoveStack as they were; null: the proof-number search.
    void (*ChooseMove)(std::uint16_t& x, std::uint16_t& y) = nullptr;
    // Sees every INFO line with a value (upper-cased key, value text) as the
    // loop reads it, known keys and unknown ones alike.
    void (*SeeInfo)(std::string_view key, std::string_view value) = nullptr;
    // Called before the loop reads its first command.
    void (*Begin)() = nullptr;
    // With INFO SHOW_DETAIL on: the "MESSAGE ..." line (at most room - 1
    // characters) about the search of the move just chosen, which took ms.
    void (*Describe)(double ms, char* text, int room) = nullptr;
};

// Reads commands from in until END or end of input and writes the replies to
// out, each ended with CR LF and flushed at once. Returns the exit status (0).
// Starts from a fresh state: no board, INFO settings at their initial values.
// Never exits the process, so it can be driven in-process with any input.
int RunCommandLoop(std::FILE* in, std::FILE* out);
int RunCommandLoop(std::FILE* in, std::FILE* out, const LoopHooks& hooks);

// Reads a field as the protocol's numbers are read: leading blanks, an
// optional sign, or "$", "x", "0x" for hexadecimal; stops at the first
// character that is not a digit; a sign counts only when the whole field is
// a number; no digits give 0. Saturates far outside the 32-bit range, so a
// huge field can never wrap onto a board point.
std::int64_t ReadNumber(std::string_view field);

// Reads an INFO value: the same notation, but the whole field must be a
// number in the signed 32-bit range. False (value unchanged) otherwise.
bool ReadWholeInteger(std::string_view field, std::int32_t& value);

}  // namespace quarn
