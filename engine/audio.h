// Background music and sound effects. Every call is reported to the trace ("music",
// "sound", "effects" events) whether or not a device is open; headless runs open none.
#pragma once

#include <string>

namespace engine {

class Audio {
public:
    static Audio* getInstance();

    // Opens the output device; without it every call only reaches the trace.
    bool openDevice();
    void closeDevice();
    bool hasDevice() const { return _device; }

    void playBackgroundMusic(const std::string& file, bool loop);
    // Stops the music but keeps its data for the next play.
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);  // 0 .. 1
    float getBackgroundMusicVolume() const { return _musicVolume; }
    bool isBackgroundMusicPlaying() const { return _musicPlaying; }

    // Plays an effect once (or looping); pitch 1, pan 0 and gain 1 are the usual values.
    // Returns an id for the effect's channel, 0 when nothing plays.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();

private:
    bool _device = false;
    bool _musicPlaying = false;
    float _musicVolume = 1;
    std::string _musicFile;
};

}  // namespace engine
