/*
 * Recognises sound formats by their leading bytes, checks the data, and plays one piece of music
 * and many effects through SDL_mixer. A play request is traced first; without an open device the
 * file is merely checked, once, and the game goes on silently. With a device, effects are decoded
 * once and kept by file name, while music is streamed from _musicBytes, which must therefore
 * outlive _music. Volumes are worked out from the requested gain, the player's level and the mute
 * flag, and reapplied when either of the last two changes.
 */
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/asset_stream.h"
#include "engine/system.h"
#include "engine/trace.h"

namespace engine {

namespace {
// 64 x 1,048,576 = 67,108,864 bytes, which fits the int length SDL_RWFromConstMem takes.
constexpr size_t kMaxSoundBytes = 64u << 20;

bool startsWith(std::string_view b, size_t at, const char* magic) {
    size_t n = std::strlen(magic);
    // The length is tested first, so data too short for the magic gives false without being read
    // past its end.
    return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

Mix_MusicType musicType(AudioFormat f) {
    switch (f) {
        case AudioFormat::WAV:
        // SDL_mixer's WAV reader also takes AIFF, so both share one type.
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
    // An Ogg page header is 27 bytes plus its segment table, one entry long on an Opus first page,
    // so the codec's own magic starts at 28. Any other Ogg stream counts as OGG.
    if (startsWith(b, 0, "OggS")) return startsWith(b, 28, "OpusHead") ? AudioFormat::OPUS : AudioFormat::OGG;
    if (startsWith(b, 0, "fLaC")) return AudioFormat::FLAC;
    if (startsWith(b, 0, "ID3")) return AudioFormat::MP3;
    if (startsWith(b, 0, "MThd")) return AudioFormat::MIDI;
    // A bare MPEG audio frame: 11 sync bits, then a valid version and layer.
    if (b.size() >= 4 && (unsigned char)b[0] == 0xff && ((unsigned char)b[1] & 0xe0) == 0xe0 &&
        ((unsigned char)b[1] & 0x18) != 0x08 && ((unsigned char)b[1] & 0x06) != 0 &&
        ((unsigned char)b[2] & 0xf0) != 0xf0)
        return AudioFormat::MP3;
    return AudioFormat::Unknown;
}

namespace {

// Built byte by byte, so neither alignment nor the machine's byte order matters. The caller must
// make sure that four bytes exist at `at`.
uint32_t le32(std::string_view b, size_t at) {
    auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
unsigned le16(std::string_view b, size_t at) {
    auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

bool checkWav(std::string_view b, std::string& error) {
    bool haveFormat = false;
    uint32_t byteRate = 0;
    uint64_t dataBytes = 0;
    bool haveData = false;
    // Chunks begin after "RIFF", the 4-byte size and "WAVE".
    size_t at = 12;
    while (at + 8 <= b.size()) {
        // The id goes into an error message, so unprintable bytes become question marks.
        std::string id(b.substr(at, 4));
        for (char& c : id)
            if (c < ' ' || c > '~') c = '?';
        const uint32_t length = le32(b, at + 4);
        // The loop condition guarantees at + 8 <= b.size(), so the subtraction cannot wrap.
        if (uint64_t(length) > b.size() - at - 8) {
            error = "truncated WAV (chunk \"" + id + "\" runs past the end of the file)";
            return false;
        }
        if (id == "fmt ") {
            // The last field read below, the bit depth, ends at byte 24 of the chunk: 8 of header
            // plus these 16.
            if (length < 16) {
                error = "damaged WAV (format chunk of " + std::to_string(length) + " bytes)";
                return false;
            }
            const unsigned tag = le16(b, at + 8), channels = le16(b, at + 10), bits = le16(b, at + 22);
            const uint32_t rate = le32(b, at + 12);
            byteRate = le32(b, at + 16);
            static const unsigned kTags[] = {1, 2, 3, 6, 7, 0x11, 0xfffe};  // PCM, ADPCM, float, A/mu-law, IMA
            if (std::find(std::begin(kTags), std::end(kTags), tag) == std::end(kTags)) {
                error = "WAV encoding " + std::to_string(tag) + " is not supported";
                return false;
            }
            // Refusing a zero byte rate here also protects the division that works out the length
            // in seconds.
            if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000 || bits > 64 || byteRate == 0) {
                error = "damaged WAV format (" + std::to_string(channels) + " channels, " + std::to_string(rate) +
                        " Hz, " + std::to_string(bits) + " bits)";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            haveData = true;
            dataBytes = length;
        }
        // Chunks are padded to even size: a length of 5 moves on by 8 + 5 + 1 = 14. If the final
        // pad byte is absent, `at` passes the end and the loop stops.
        at += 8 + size_t(length) + (length & 1);
    }
    if (!haveFormat || !haveData) {
        error = haveFormat ? "WAV holds no sound data" : "WAV has no format chunk";
        return false;
    }
    // Data bytes over bytes per second: 1,764,000 at 176,400 is 10 s.
    if (double(dataBytes) / byteRate > kMaxSoundSeconds) {
        error = "WAV too long (" + std::to_string(uint64_t(double(dataBytes) / byteRate)) + " s; at most " +
                std::to_string(int(kMaxSoundSeconds)) + " s)";
        return false;
    }
    return true;
}

// An MPEG audio frame header at `at`: sync, a version, a layer, a bit rate and a sample rate.
bool mpegFrameAt(std::string_view b, size_t at) {
    if (at + 4 > b.size()) return false;
    auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
    // The refused patterns are the reserved version, the reserved layer, the invalid bit rate
    // index 15 and the reserved sample rate index 3. For example, ff fb 90 passes every test.
    return p[0] == 0xff && (p[1] & 0xe0) == 0xe0 && (p[1] & 0x18) != 0x08 && (p[1] & 0x06) != 0 &&
           (p[2] & 0xf0) != 0xf0 && (p[2] & 0x0c) != 0x0c;
}

bool checkMp3(std::string_view b, std::string& error) {
    size_t audio = 0;
    if (startsWith(b, 0, "ID3")) {
        auto* p = reinterpret_cast<const unsigned char*>(b.data());
        // The size test comes first, so the header bytes are read only if all ten exist. Size
        // bytes carry 7 bits each, so a set top bit means damage.
        if (b.size() < 10 || p[3] < 2 || p[3] > 4 || p[4] == 0xff || (p[6] | p[7] | p[8] | p[9]) & 0x80) {
            error = "MP3 with a damaged ID3 tag header";
            return false;
        }
        // Size bytes 00 00 02 01 give 2 x 128 + 1 = 257, so audio starts at 267, or at 277 when
        // flag 0x10 announces a 10-byte footer.
        const size_t tag = size_t(p[6]) << 21 | size_t(p[7]) << 14 | size_t(p[8]) << 7 | p[9];
        audio = 10 + tag + ((p[5] & 0x10) ? 10 : 0);
        if (audio > b.size()) {
            error = "truncated MP3 (its ID3 tag claims " + std::to_string(tag) + " bytes)";
            return false;
        }
        while (audio < b.size() && b[audio] == '\0') ++audio;  // padding after the tag
    }
    // When the tag or its padding fills the file, audio equals b.size() and this test fails
    // without reading anything.
    if (!mpegFrameAt(b, audio)) {
        error = "MP3 without audio frames" + std::string(audio ? " after its ID3 tag" : "");
        return false;
    }
    return true;
}

}  // namespace

bool checkSoundData(std::string_view b, std::string& error) {
    switch (detectAudioFormat(b)) {
        case AudioFormat::WAV: return checkWav(b, error);
        case AudioFormat::MP3: return checkMp3(b, error);
        case AudioFormat::Unknown:
            error = b.empty() ? "empty file, expected a sound"
                              : "not a sound file in a known format (WAV, AIFF, Ogg, Opus, FLAC, MP3, MIDI)";
            return false;
        // The remaining formats pass on their signature alone; deeper damage shows up when the
        // mixer loads them.
        default: return true;
    }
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
// unique_ptr calls its deleter only for non-null handles, so effects cached as null after a failed
// load never get here.
void Audio::ChunkFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

// The shell closes the device before SDL goes. A device still open at exit belongs to an SDL
// that may be gone already: its handles are left to the system rather than freed through it.
Audio::~Audio() {
    // Without a device nothing is loaded, and closeDevice has emptied both holders, so the members
    // can be destroyed normally.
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
    // 44,100 Hz stereo with 1,024 sample frames per buffer, about 23 ms of sound at a time.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: the sound device could not be opened (%s); playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // One mixer channel for each gain slot, so a channel number can index _channelGain.
    Mix_AllocateChannels(int(std::size(_channelGain)));
    // Applies a volume or mute set before the device was open.
    Mix_VolumeMusic(musicMixVolume());
    _device = true;
    return true;
}

// Playback stops before the memory behind it goes: the music is freed before the bytes it streams
// from, and the channels are halted before their chunks. _musicFile stays, but the empty _music
// makes the next play request load again.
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
    // Must come before Mix_CloseAudio, while the mixer that owns these handles is still open.
    freeAll();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _device = false;
}

Mix_Chunk* loadEffect(std::string_view bytes, std::string& error) {
    const AudioFormat format = detectAudioFormat(bytes);
    // MIDI would pass checkSoundData, so it is turned away here: it is accepted as music only.
    if (format == AudioFormat::MIDI) {
        error = "not a sound effect in a known format (WAV, AIFF, Ogg, Opus, FLAC, MP3)";
        return nullptr;
    }
    if (!checkSoundData(bytes, error)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 hands rw to the mixer, which closes it whether loading succeeds or not.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) error = std::string("could not read the ") + audioFormatName(format) + " sound: " + Mix_GetError();
    return chunk;
}

// SDL_RWFromConstMem does not copy, and music is decoded while it plays, so `bytes` must stay
// alive and unchanged until the returned music is freed.
_Mix_Music* openMusic(const std::string& bytes, std::string& error) {
    const AudioFormat format = detectAudioFormat(bytes);
    if (!checkSoundData(bytes, error)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    _Mix_Music* music = rw ? Mix_LoadMUSType_RW(rw, musicType(format), 1) : nullptr;
    if (!music) error = std::string("could not read the ") + audioFormatName(format) + " music: " + Mix_GetError();
    return music;
}

bool checkSoundAsset(const std::string& file) {
    auto data = FileUtils::getInstance()->readAsset(file, kMaxSoundBytes);
    std::string error;
    if (!data) return false;
    if (checkSoundData(*data, error)) return true;
    reportAssetError(file, error);
    return false;
}

void Audio::checkOnce(const std::string& file) {
    // Leaves before the file is marked as checked, so a later request still checks it once it has
    // arrived.
    if (stream::isComing(file)) return;
    if (_checked.insert(file).second) checkSoundAsset(file);
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    _musicPlaying = true;
    trace::emit("music", trace::Fields().add("file", file).add("loop", loop));
    if (!_device) {
        _musicFile = file;
        checkOnce(file);
        return;
    }
    // The same file, still loaded, skips to the play call and restarts without being read again.
    // An empty _music means the last attempt found the file still coming or failed, so it is tried
    // again.
    if (file != _musicFile || !_music) {
        // The old music has to go before _musicBytes is replaced below, since it reads from that
        // buffer.
        if (_music) {
            Mix_HaltMusic();
            _music.reset();
        }
        _musicFile = file;
        if (stream::isComing(file)) return;  // the page is still bringing it
        auto data = FileUtils::getInstance()->readAsset(file, kMaxSoundBytes);
        if (!data) return;
        _musicBytes = std::move(*data);
        std::string error;
        _music.reset(openMusic(_musicBytes, error));
        if (!_music) {
            reportAssetError(file, error);
            _musicBytes.clear();
            return;
        }
    }
    // For music the count is the number of plays, so 1 means once; for channels it counts extra
    // repeats, so playEffect passes 0.
    Mix_PlayMusic(_music.get(), loop ? -1 : 1);
}

void Audio::stopBackgroundMusic() {
    _musicPlaying = false;
    trace::emit("music", trace::Fields().add("action", "stop"));
    // The music stays loaded, so playing the same file again needs no new read.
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

// MIX_MAX_VOLUME is 128: volume 0.5 at level 0.8 gives 51.2, and adding 0.5 before the cut rounds
// it to 51.
int Audio::musicMixVolume() const { return _muted ? 0 : int(_musicVolume * _musicLevel * MIX_MAX_VOLUME + 0.5f); }

int Audio::effectMixVolume(float gain) const {
    return _muted ? 0 : int(std::clamp(gain, 0.0f, 1.0f) * _effectsLevel * MIX_MAX_VOLUME + 0.5f);
}

void Audio::applyLevels() {
    if (!_device) return;
    Mix_VolumeMusic(musicMixVolume());
    // Uses the gain each channel last played with, so sounding effects change too and keep their
    // relative loudness.
    for (size_t c = 0; c < std::size(_channelGain); ++c) Mix_Volume(int(c), effectMixVolume(_channelGain[c]));
}

void Audio::setPlayerLevels(float music, float effects) {
    _musicLevel = std::clamp(music, 0.0f, 1.0f);
    _effectsLevel = std::clamp(effects, 0.0f, 1.0f);
    applyLevels();
}

void Audio::setMuted(bool muted) {
    // The levels themselves are left alone, so unmuting brings them back.
    _muted = muted;
    applyLevels();
}

Mix_Chunk* Audio::effect(const std::string& file) {
    if (auto it = _effects.find(file); it != _effects.end()) return it->second.get();
    // Nothing is cached in this case, so the next play request tries again.
    if (stream::isComing(file)) return nullptr;  // silent until the page has brought it
    Mix_Chunk* chunk = nullptr;
    if (auto data = FileUtils::getInstance()->readAsset(file, kMaxSoundBytes)) {
        std::string error;
        chunk = loadEffect(*data, error);  // decoded into the chunk; the bytes can go
        if (!chunk) reportAssetError(file, error);
    }
    // A failed load is stored as null too, so the file is read and reported once, not at every
    // play. The map owns the chunk; callers only borrow the pointer.
    _effects.emplace(file, std::unique_ptr<Mix_Chunk, ChunkFree>(chunk));
    return chunk;
}

unsigned Audio::playEffect(const std::string& file, bool loop, float, float pan, float gain) {
    trace::emit("sound", trace::Fields().add("file", file));
    if (!_device) {
        checkOnce(file);
        return 0;
    }
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return 0;
    // Channel -1 asks for any free one; when all are busy the result is negative and the sound is
    // dropped.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;
    if (size_t(channel) < std::size(_channelGain)) _channelGain[channel] = gain;
    Mix_Volume(channel, effectMixVolume(gain));
    float p = std::clamp(pan, -1.0f, 1.0f);
    // Only the side opposite the pan gets quieter: 0.5 gives left 127 and right 255, and 0 gives
    // 255 on both.
    Mix_SetPanning(channel, uint8_t(255 * std::min(1.0f, 1 - p)), uint8_t(255 * std::min(1.0f, 1 + p)));
    // Shifted by one so that 0 can mean that nothing was played.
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

void Audio::suspend() {
    // A second suspend would find the music already paused and clear _musicHeld, and the music
    // would then not resume.
    if (_suspended) return;
    _suspended = true;
    trace::emit("audio", trace::Fields().add("action", "suspend"));
    if (!_device) return;
    static_assert(std::size(decltype(_channelGain){}) <= 32, "a bit per channel");
    for (int ch = 0; ch < int(std::size(_channelGain)); ++ch)
        if (Mix_Playing(ch) && !Mix_Paused(ch)) {
            Mix_Pause(ch);
            // Records only channels paused here, so those the game had paused itself stay paused
            // afterwards. Channels 0 and 3 give 1 + 8 = 9.
            _channelsHeld |= 1u << ch;
        }
    // SDL_mixer counts paused music as playing, so both questions are needed.
    _musicHeld = Mix_PlayingMusic() && !Mix_PausedMusic();
    if (_musicHeld) Mix_PauseMusic();
}

void Audio::resumeSuspended() {
    if (!_suspended) return;
    _suspended = false;
    trace::emit("audio", trace::Fields().add("action", "resume"));
    if (!_device) return;
    for (int ch = 0; ch < int(std::size(_channelGain)); ++ch)
        if (_channelsHeld & (1u << ch)) Mix_Resume(ch);
    if (_musicHeld) Mix_ResumeMusic();
    // Cleared because suspend only adds bits; an old one would wake a channel that the next
    // suspend had not paused.
    _channelsHeld = 0;
    _musicHeld = false;
}

}  // namespace engine
