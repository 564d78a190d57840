// Zobrist position hash: a 22-bit IndexHash (slot of the transposition index)
// and a 64-bit CheckHash (confirmation, always even). Both are the XOR of the
// keys of the stones on the Board, 0 for the empty board.
#pragma once

#include <cstdint>

#include "UTypes/types.h"

namespace quarn {

// By CellCode (1, 2) and SquareIndex 8..460.
extern std::uint32_t IndexKey[3][LastKeyedSquare + 1];
extern std::uint64_t CheckKey[3][LastKeyedSquare + 1];

extern std::uint32_t IndexHash;  // always below 2^22
extern std::uint64_t CheckHash;

// Generator state; fixed seed so the keys are the same in every run.
extern std::uint32_t HashSeed;
std::uint32_t RandomBelow(std::uint32_t n);

// Runs once before main (static initialisation of hash.cpp); calling it again
// refills the same keys.
void InitHashKeys();

// XOR the keys of square s for the colour bits of code (1, 2; 3 toggles both).
inline void ToggleStoneHash(std::uint8_t code, std::uint16_t s) {
    if (code & 1) {
        IndexHash ^= IndexKey[1][s];
        CheckHash ^= CheckKey[1][s];
    }
    if (code & 2) {
        IndexHash ^= IndexKey[2][s];
        CheckHash ^= CheckKey[2][s];
    }
}

void ResetHash();

}  // namespace quarn
