#include "vuzir/hash.h"

namespace quarn {

std::uint32_t IndexKey[3][LastKeyedSquare + 1];
std::uint64_t CheckKey[3][LastKeyedSquare + 1];
std::uint32_t IndexHash = 0;
std::uint64_t CheckHash = 0;
std::uint32_t HashSeed = 0;

namespace {
constexpr std::uint32_t InitialSeed = 11879625;
}

// Linear congruential step, then the high word of n * seed: a value in 0..n-1.
std::uint32_t RandomBelow(std::uint32_t n) {
    HashSeed = HashSeed * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * HashSeed) >> 32);
}

void InitHashKeys() {
    HashSeed = InitialSeed;
    // The low word is doubled, so every CheckKey (and CheckHash) is even.
    auto drawCheckKey = [] {
        const std::uint64_t high = RandomBelow(0xFFFFFFFFu);
        const std::uint32_t low = RandomBelow(0xFFFFFFFFu);
        return (high << 32) | static_cast<std::uint32_t>(low * 2u);
    };
    // Draw order is part of the key values: the opponent's keys of a square
    // come before the engine's.
    for (int s = FirstKeyedSquare; s <= LastKeyedSquare; ++s) {
        IndexKey[2][s] = RandomBelow(4194303);
        CheckKey[2][s] = drawCheckKey();
        IndexKey[1][s] = RandomBelow(4194303);
        CheckKey[1][s] = drawCheckKey();
    }
}

void ResetHash() {
    IndexHash = 0;
    CheckHash = 0;
}

namespace {
const bool KeysReady = (InitHashKeys(), true);
}

}  // namespace quarn
