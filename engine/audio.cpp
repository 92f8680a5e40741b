#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/system.h"
#include "engine/trace.h"

namespace engine {

namespace {
constexpr size_t kMaxSoundBytes = 64u << 20;

bool startsWith(std::string_view b, size_t at, const char* magic) {
    size_t n = std::strlen(magic);
    return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

Mix_MusicType musicType(AudioFormat f) {
    switch (f) {
    case AudioFormat::WAV:
    case AudioFormat::AIFF: return MUS_WAV;
    case AudioFormat::OGG: return MUS_OGG;
    case AudioFormat::OPUS: return MUS_OPUS;
    case AudioFormat::FLAC: return MUS_FLAC;
    case AudioFormat::MP3: return MUS_MP3;
    case AudioFormat::MIDI: return MUS_MID;
    case AudioFormat::Unknown: break;
    }
    return MUS_NONE;
}
}  // namespace

AudioFormat detectAudioFormat(std::string_view b) {
    if (startsWith(b, 0, "RIFF") && startsWith(b, 8, "WAVE")) return AudioFormat::WAV;
    if (startsWith(b, 0, "FORM") && (startsWith(b, 8, "AIFF") || startsWith(b, 8, "AIFC"))) return AudioFormat::AIFF;
    if (startsWith(b, 0, "OggS")) return startsWith(b, 28, "OpusHead") ? AudioFormat::OPUS : AudioFormat::OGG;
    if (startsWith(b, 0, "fLaC")) return AudioFormat::FLAC;
    if (startsWith(b, 0, "ID3")) return AudioFormat::MP3;
    if (startsWith(b, 0, "MThd")) return AudioFormat::MIDI;
    // A bare MPEG audio frame: 11 sync bits, then a valid version and layer.
    if (b.size() >= 4 && (unsigned char)b[0] == 0xff && ((unsigned char)b[1] & 0xe0) == 0xe0 &&
        ((unsigned char)b[1] & 0x18) != 0x08 && ((unsigned char)b[1] & 0x06) != 0 && ((unsigned char)b[2] & 0xf0) != 0xf0)
        return AudioFormat::MP3;
    return AudioFormat::Unknown;
}

const char* audioFormatName(AudioFormat f) {
    switch (f) {
    case AudioFormat::WAV: return "WAV";
    case AudioFormat::AIFF: return "AIFF";
    case AudioFormat::OGG: return "Ogg Vorbis";
    case AudioFormat::OPUS: return "Opus";
    case AudioFormat::FLAC: return "FLAC";
    case AudioFormat::MP3: return "MP3";
    case AudioFormat::MIDI: return "MIDI";
    case AudioFormat::Unknown: break;
    }
    return "unknown";
}

Audio* Audio::getInstance() {
    static Audio instance;
    return &instance;
}

void Audio::MusicFree::operator()(_Mix_Music* music) const { Mix_FreeMusic(music); }
void Audio::ChunkFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

// The shell closes the device before SDL goes. A device still open at exit belongs to an SDL
// that may be gone already: its handles are left to the system rather than freed through it.
Audio::~Audio() {
    if (!_device) return;
    (void)_music.release();
    for (auto& [file, chunk] : _effects) (void)chunk.release();
}

bool Audio::openDevice() {
    if (_device) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no sound device (%s); playing silently", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_OPUS);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: the sound device could not be opened (%s); playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(int(std::size(_channelGain)));
    Mix_VolumeMusic(musicMixVolume());
    _device = true;
    return true;
}

void Audio::freeAll() {
    if (_music) {
        Mix_HaltMusic();
        _music.reset();
    }
    _musicBytes.clear();
    Mix_HaltChannel(-1);
    _effects.clear();
}

void Audio::closeDevice() {
    if (!_device) return;
    freeAll();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _device = false;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    _musicPlaying = true;
    trace::emit("music", trace::Fields().add("file", file).add("loop", loop));
    if (!_device) {
        _musicFile = file;
        return;
    }
    if (file != _musicFile || !_music) {
        if (_music) {
            Mix_HaltMusic();
            _music.reset();
        }
        _musicFile = file;
        auto data = FileUtils::getInstance()->readAsset(file, kMaxSoundBytes);
        if (!data) return;
        AudioFormat format = detectAudioFormat(*data);
        if (format == AudioFormat::Unknown) {
            reportAssetError(file, "not a sound file in a known format (WAV, AIFF, Ogg, Opus, FLAC, MP3, MIDI)");
            return;
        }
        _musicBytes = std::move(*data);
        SDL_RWops* rw = SDL_RWFromConstMem(_musicBytes.data(), int(_musicBytes.size()));
        _music.reset(rw ? Mix_LoadMUSType_RW(rw, musicType(format), 1) : nullptr);
        if (!_music) {
            reportAssetError(file, std::string("could not read the ") + audioFormatName(format) + " music: " +
                                       Mix_GetError());
            _musicBytes.clear();
            return;
        }
    }
    Mix_PlayMusic(_music.get(), loop ? -1 : 1);
}

void Audio::stopBackgroundMusic() {
    _musicPlaying = false;
    trace::emit("music", trace::Fields().add("action", "stop"));
    if (_device) Mix_HaltMusic();
}

void Audio::pauseBackgroundMusic() {
    trace::emit("music", trace::Fields().add("action", "pause"));
    if (_device) Mix_PauseMusic();
}

void Audio::resumeBackgroundMusic() {
    trace::emit("music", trace::Fields().add("action", "resume"));
    if (_device) Mix_ResumeMusic();
}

void Audio::setBackgroundMusicVolume(float volume) {
    _musicVolume = volume < 0 ? 0 : volume > 1 ? 1 : volume;
    if (_device) Mix_VolumeMusic(musicMixVolume());
}

int Audio::musicMixVolume() const {
    return _muted ? 0 : int(_musicVolume * _musicLevel * MIX_MAX_VOLUME + 0.5f);
}

int Audio::effectMixVolume(float gain) const {
    return _muted ? 0 : int(std::clamp(gain, 0.0f, 1.0f) * _effectsLevel * MIX_MAX_VOLUME + 0.5f);
}

void Audio::applyLevels() {
    if (!_device) return;
    Mix_VolumeMusic(musicMixVolume());
    for (size_t c = 0; c < std::size(_channelGain); ++c) Mix_Volume(int(c), effectMixVolume(_channelGain[c]));
}

void Audio::setPlayerLevels(float music, float effects) {
    _musicLevel = std::clamp(music, 0.0f, 1.0f);
    _effectsLevel = std::clamp(effects, 0.0f, 1.0f);
    applyLevels();
}

void Audio::setMuted(bool muted) {
    _muted = muted;
    applyLevels();
}

Mix_Chunk* Audio::effect(const std::string& file) {
    if (auto it = _effects.find(file); it != _effects.end()) return it->second.get();
    Mix_Chunk* chunk = nullptr;
    if (auto data = FileUtils::getInstance()->readAsset(file, kMaxSoundBytes)) {
        AudioFormat format = detectAudioFormat(*data);
        if (format == AudioFormat::Unknown || format == AudioFormat::MIDI) {
            reportAssetError(file, "not a sound effect in a known format (WAV, AIFF, Ogg, Opus, FLAC, MP3)");
        } else {
            SDL_RWops* rw = SDL_RWFromConstMem(data->data(), int(data->size()));
            chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // decoded into the chunk; the bytes can go
            if (!chunk)
                reportAssetError(file, std::string("could not read the ") + audioFormatName(format) + " sound: " +
                                           Mix_GetError());
        }
    }
    _effects.emplace(file, std::unique_ptr<Mix_Chunk, ChunkFree>(chunk));
    return chunk;
}

unsigned Audio::playEffect(const std::string& file, bool loop, float, float pan, float gain) {
    trace::emit("sound", trace::Fields().add("file", file));
    if (!_device) return 0;
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;
    if (size_t(channel) < std::size(_channelGain)) _channelGain[channel] = gain;
    Mix_Volume(channel, effectMixVolume(gain));
    float p = std::clamp(pan, -1.0f, 1.0f);
    Mix_SetPanning(channel, uint8_t(255 * std::min(1.0f, 1 - p)), uint8_t(255 * std::min(1.0f, 1 + p)));
    return unsigned(channel) + 1;
}

void Audio::pauseAllEffects() {
    trace::emit("effects", trace::Fields().add("action", "pause"));
    if (_device) Mix_Pause(-1);
}

void Audio::resumeAllEffects() {
    trace::emit("effects", trace::Fields().add("action", "resume"));
    if (_device) Mix_Resume(-1);
}

void Audio::stopAllEffects() {
    if (_device) Mix_HaltChannel(-1);
}

}  // namespace engine
