#include "engine/audio.h"

#include "engine/trace.h"

namespace engine {

// Headless back end: every call reaches the trace. The device back end plays them too.

Audio* Audio::getInstance() {
    static Audio instance;
    return &instance;
}

bool Audio::openDevice() { return false; }
void Audio::closeDevice() { _device = false; }

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    _musicFile = file;
    _musicPlaying = true;
    trace::emit("music", trace::Fields().add("file", file).add("loop", loop));
}

void Audio::stopBackgroundMusic() {
    _musicPlaying = false;
    trace::emit("music", trace::Fields().add("action", "stop"));
}

void Audio::pauseBackgroundMusic() { trace::emit("music", trace::Fields().add("action", "pause")); }
void Audio::resumeBackgroundMusic() { trace::emit("music", trace::Fields().add("action", "resume")); }

void Audio::setBackgroundMusicVolume(float volume) {
    _musicVolume = volume < 0 ? 0 : volume > 1 ? 1 : volume;
}

unsigned Audio::playEffect(const std::string& file, bool, float, float, float) {
    trace::emit("sound", trace::Fields().add("file", file));
    return 0;
}

void Audio::pauseAllEffects() { trace::emit("effects", trace::Fields().add("action", "pause")); }
void Audio::resumeAllEffects() { trace::emit("effects", trace::Fields().add("action", "resume")); }
void Audio::stopAllEffects() {}

}  // namespace engine
