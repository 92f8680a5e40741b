#include <gtest/gtest.h>

#include <vector>

#include "engine/system.h"

using namespace engine;

TEST(Random, SeededSourcesRepeatTheirDrawsAndSeedsDiffer) {
    auto draw = [](uint64_t seed) {
        setRandomSource(makeSeededRandom(seed));
        std::vector<long> v;
        for (int i = 0; i < 50; ++i) v.push_back(long(engine::arc4random() % 1000) * 100000 + engine::lrand48() % 100000);
        return v;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
    setRandomSource(nullptr);
}

TEST(Random, SeededLrand48MatchesTheSystemGeneratorForTheSameSeed) {
    // Our generator is the same 48-bit sequence as the C library's, seeded as srand48 seeds.
    setRandomSource(makeSeededRandom(12345));
    ::srand48(12345);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(engine::lrand48(), ::lrand48());
    setRandomSource(nullptr);
}

TEST(Random, LrandStaysInItsRangeAndSpreadsOverTen) {
    setRandomSource(makeSeededRandom(1));
    int counts[10] = {};
    for (int i = 0; i < 10000; ++i) {
        long v = engine::lrand48();
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 1L << 31);
        ++counts[v % 10];
    }
    for (int c : counts) EXPECT_NEAR(c, 1000, 150);
    setRandomSource(nullptr);
}
