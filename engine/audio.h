// Background music and sound effects over SDL2_mixer. Every call is reported to the trace
// ("music", "sound", "effects" events) whether or not a device is open; headless runs open
// none and decode nothing, but check each file once as a loader would (checkSoundData), so
// that a broken sound is named there too.
//
// Formats are told apart by the first bytes of the file, never by its name: WAV, AIFF,
// Ogg Vorbis, Opus, FLAC, MP3 (with or without an ID3 tag) and, for music, MIDI. A file
// that is missing or in no known format gives one asset-error line, the first time only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

enum class AudioFormat { Unknown, WAV, AIFF, OGG, OPUS, FLAC, MP3, MIDI };
AudioFormat detectAudioFormat(std::string_view bytes);
const char* audioFormatName(AudioFormat format);

// Longest sound accepted, in seconds of play (a WAV is decoded whole into memory).
inline constexpr double kMaxSoundSeconds = 600;
// Checks that the bytes hold a whole sound of a known format before any decoder sees them:
// a WAV's chunks lie inside the file and its format and length are sane, an MP3's ID3 tag is
// well formed and followed by audio frames. False with a short reason.
bool checkSoundData(std::string_view bytes, std::string& error);
// Reads a sound asset within the size limit and checks it; one asset-error line when it is
// missing or broken.
bool checkSoundAsset(const std::string& file);
// The mixer's loads, as the game makes them (with the device open): a sound effect checked
// and decoded whole, or music checked and opened to stream from `bytes`, which must outlive
// it. Null with a short reason; the caller frees what it gets (Mix_FreeChunk, Mix_FreeMusic).
Mix_Chunk* loadEffect(std::string_view bytes, std::string& error);
_Mix_Music* openMusic(const std::string& bytes, std::string& error);

class Audio {
public:
    static Audio* getInstance();
    ~Audio();

    // Opens the output device; false when there is none. Without it every call only
    // reaches the trace.
    bool openDevice();
    void closeDevice();
    bool hasDevice() const { return _device; }

    void playBackgroundMusic(const std::string& file, bool loop);
    // Stops the music but keeps its data for the next play of the same file.
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);  // 0 .. 1
    float getBackgroundMusicVolume() const { return _musicVolume; }
    // The player's levels (0 .. 1) over everything the game plays, and the mute; the game's
    // own volumes stay as it set them.
    void setPlayerLevels(float music, float effects);
    void setMuted(bool muted);
    bool isMuted() const { return _muted; }
    bool isBackgroundMusicPlaying() const { return _musicPlaying; }

    // Plays an effect once (or looping). pan -1 (left) .. 1 (right), gain 0 .. 1; the pitch
    // is not changed (every effect plays at its recorded speed). Returns an id for the
    // effect's channel, 0 when nothing plays. Effects are loaded once per file and kept.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);
    void pauseAllEffects();
    void resumeAllEffects();

    // The application's background (a minimised window, a hidden page): everything playing
    // is held, and given back on resume; the game's own pauses stay as they were. Reported
    // to the trace as "audio" events.
    void suspend();
    void resumeSuspended();
    bool isSuspended() const { return _suspended; }

private:
    // The mixer's handles, each freed by its owner.
    struct MusicFree {
        void operator()(_Mix_Music* music) const;
    };
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };
    Mix_Chunk* effect(const std::string& file);
    // Without a device: reads and checks a file the first time it is played.
    void checkOnce(const std::string& file);
    void freeAll();
    int musicMixVolume() const;
    int effectMixVolume(float gain) const;
    void applyLevels();

    bool _device = false;
    bool _musicPlaying = false;
    float _musicVolume = 1;
    float _musicLevel = 1, _effectsLevel = 1;
    bool _muted = false;
    bool _suspended = false, _musicHeld = false;
    unsigned _channelsHeld = 0;   // a bit per channel the suspension paused
    float _channelGain[16] = {};  // the gain each channel's effect was started with
    std::string _musicFile;
    std::string _musicBytes;  // the mixer streams the music from these
    std::unique_ptr<_Mix_Music, MusicFree> _music;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> _effects;  // null: the file failed (reported once)
    std::set<std::string> _checked;
};

}  // namespace engine
