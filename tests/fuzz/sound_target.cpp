// Sounds: the format is told from the first bytes, a file is checked before any decoder sees
// it, and what passes is loaded by the mixer as the game loads it (an effect decoded whole,
// music opened to stream) on a silent device. A refusal is a short reason.
#include <SDL.h>
#include <SDL_mixer.h>
#include <stdlib.h>

#include "engine/audio.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
bool g_device = false;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    g_device = engine::Audio::getInstance()->openDevice();
    if (!g_device) std::fprintf(stderr, "fuzz_sound: no dummy sound device; only the checks run\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietEngine();
    const std::string bytes(fuzz::bytes(data, size));
    const engine::AudioFormat format = engine::detectAudioFormat(bytes);
    FUZZ_CHECK(engine::audioFormatName(format) != nullptr);
    std::string error;
    const bool checked = engine::checkSoundData(bytes, error);
    if (!checked) FUZZ_CHECK(!error.empty() && error.size() < 300);
    if (!g_device) return 0;
    error.clear();
    if (Mix_Chunk* chunk = engine::loadEffect(bytes, error)) {
        FUZZ_CHECK(checked);
        Mix_FreeChunk(chunk);
    } else {
        FUZZ_CHECK(!error.empty() && error.size() < 400);
    }
    error.clear();
    if (_Mix_Music* music = engine::openMusic(bytes, error)) {
        FUZZ_CHECK(checked);
        Mix_FreeMusic(music);
    } else {
        FUZZ_CHECK(!error.empty() && error.size() < 400);
    }
    return 0;
}
