// The random numbers of engine/system.h: the system library's, or deterministic ones from a seed.
#include "engine/system.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

namespace engine {

namespace {

class SystemRandom : public RandomSource {
public:
#ifdef __EMSCRIPTEN__
    // The browser's C library has no arc4random; getentropy draws from the page's crypto source.
    uint32_t arc4random() override {
        uint32_t v = 0;
        if (getentropy(&v, sizeof v) != 0) v = uint32_t(::lrand48());
        return v;
    }
#else
    uint32_t arc4random() override { return ::arc4random(); }
#endif
    long lrand48() override { return ::lrand48(); }
};

// splitmix64 for arc4random; the 48-bit linear congruential generator of lrand48, seeded as
// srand48 does, for lrand48. Both are exact on every machine.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed) : _state(seed), _lcg(((seed & 0xffffffffu) << 16) | 0x330e) {}
    uint32_t arc4random() override {
        uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return uint32_t((z ^ (z >> 31)) >> 32);
    }
    long lrand48() override {
        _lcg = (0x5deece66dull * _lcg + 0xb) & ((1ull << 48) - 1);
        return long(_lcg >> 17);
    }
    bool saveState(uint64_t (&state)[2]) const override {
        state[0] = _state;
        state[1] = _lcg;
        return true;
    }
    bool restoreState(const uint64_t (&state)[2]) override {
        _state = state[0];
        _lcg = state[1] & ((1ull << 48) - 1);
        return true;
    }

private:
    uint64_t _state;
    uint64_t _lcg;
};

std::unique_ptr<RandomSource>& current() {
    static std::unique_ptr<RandomSource> source = makeSystemRandom();
    return source;
}

}  // namespace

std::unique_ptr<RandomSource> makeSystemRandom() { return std::make_unique<SystemRandom>(); }
std::unique_ptr<RandomSource> makeSeededRandom(uint64_t seed) { return std::make_unique<SeededRandom>(seed); }

void setRandomSource(std::unique_ptr<RandomSource> source) {
    current() = source ? std::move(source) : makeSystemRandom();
}

RandomSource& randomSource() { return *current(); }
uint32_t arc4random() { return current()->arc4random(); }
long lrand48() { return current()->lrand48(); }

}  // namespace engine
