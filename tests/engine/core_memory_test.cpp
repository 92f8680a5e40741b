// Engine objects of every size share the pooled allocator: slots of one size must never
// overlap, freed slots must come back intact for new objects, and objects of more than 32
// bytes start on a cache line (the frame step relies on it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/ref.h"

namespace {

// An object of (about) N bytes whose payload is filled with a pattern of its own.
class Blob : public engine::Ref {
public:
    virtual std::size_t bytes() const = 0;
    virtual unsigned char* payload() = 0;
    void fill(unsigned char seed) { std::memset(payload(), seed, bytes()); }
    bool holds(unsigned char seed) {
        return std::all_of(payload(), payload() + bytes(), [&](unsigned char c) { return c == seed; });
    }
};

template <std::size_t N>
class SizedBlob : public Blob {
public:
    std::size_t bytes() const override { return N; }
    unsigned char* payload() override { return _data; }

private:
    unsigned char _data[N];
};

Blob* makeBlob(int kind) {
    switch (kind) {
        case 0: return new SizedBlob<1>();      // 16-byte slots
        case 1: return new SizedBlob<20>();     // 32
        case 2: return new SizedBlob<40>();     // one line
        case 3: return new SizedBlob<56>();     // exactly one line with the header
        case 4: return new SizedBlob<60>();     // just over a line
        case 5: return new SizedBlob<200>();    // several lines
        case 6: return new SizedBlob<1000>();   // the largest pooled size
        default: return new SizedBlob<5000>();  // the general heap
    }
}

}  // namespace

TEST(ObjectMemory, SlotsOfEverySizeStayApartAndComeBackIntact) {
    std::mt19937 random(7);
    struct Live {
        Blob* blob;
        unsigned char seed;
    };
    std::vector<Live> live;
    unsigned char seed = 1;
    for (int round = 0; round < 20000; ++round) {
        if (live.empty() || random() % 3 != 0) {
            Blob* b = makeBlob(int(random() % 8));
            b->fill(seed);
            live.push_back({b, seed});
            seed = seed == 255 ? 1 : seed + 1;
        } else {
            std::size_t i = random() % live.size();
            ASSERT_TRUE(live[i].blob->holds(live[i].seed)) << "an object was overwritten by another";
            live[i].blob->release();
            live[i] = live.back();
            live.pop_back();
        }
    }
    for (const Live& l : live) {
        EXPECT_TRUE(l.blob->holds(l.seed)) << "an object was overwritten by another";
#if !defined(__SANITIZE_ADDRESS__)
        if (l.blob->bytes() > 24 && l.blob->bytes() <= 1000) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(l.blob) % 64, 0u) << l.blob->bytes() << "-byte payload";
        }
#endif
        l.blob->release();
    }
}
