#include <gtest/gtest.h>

#include "vuzir/board.h"
#include "vuzir/hash.h"

using namespace quarn;

TEST(Hash, FirstKeysAndFinalSeed) {
    EXPECT_EQ(IndexKey[2][8], 3822206u);
    EXPECT_EQ(CheckKey[2][8], 0x03C8A3A6B90A9C86ull);
    EXPECT_EQ(IndexKey[1][8], 2573669u);
    EXPECT_EQ(CheckKey[1][8], 0x961BC8A9AEA526A4ull);
    EXPECT_EQ(IndexKey[2][460], 2360670u);
    EXPECT_EQ(IndexKey[1][460], 3054066u);
    EXPECT_EQ(HashSeed, 415957275u);
}
