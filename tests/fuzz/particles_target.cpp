// Particle definitions: a definition is refused with a short reason or makes a system that
// runs a second of frames within its particle and drawing-cost limits.
#include <cmath>

#include "engine/image_codec.h"
#include "engine/particles.h"
#include "engine/plist.h"
#include "engine/texture.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietEngine();
    engine::PlistValue root;
    std::string error;
    if (!engine::parsePlist(fuzz::bytes(data, size), root, error)) return 0;
    auto* system = new engine::ParticleSystem();
    if (system->initWithDefinition(root, "", "fuzz.plist", error)) {
        const engine::ParticleSettings& s = system->getSettings();
        FUZZ_CHECK(s.maxParticles >= 0 && s.maxParticles <= engine::ParticleSystem::kMaxParticles);
        const double largest = std::max(s.startSize + s.startSizeVar, s.endSize + s.endSizeVar);
        FUZZ_CHECK(double(s.maxParticles) * largest * largest <= engine::ParticleSystem::kMaxEffectCost);
        for (int frame = 0; frame < 60; ++frame) {
            system->update(1.0f / 60);
            FUZZ_CHECK(system->getParticleCount() <= s.maxParticles);
        }
    } else {
        FUZZ_CHECK(!error.empty() && error.size() < 300);
    }
    system->release();
    engine::TextureCache::getInstance()->removeAllTextures();
    return 0;
}
