// Audio calls reach the trace; formats are told by content.
#include "engine/audio.h"
#include "media_support.h"

using namespace engine;
using media_test::MediaTest;

namespace {

// Checks that audio calls are recorded when there is no sound device, and that sound formats are
// recognised from hand-built file beginnings. The first test compares the whole trace at once, so
// a missing, extra or reordered event fails it. The second passes only bytes to the detector, with
// no file name to go by.
class AudioTest : public MediaTest {};

TEST_F(AudioTest, EveryCallReachesTheTraceWithoutADevice) {
    Audio* a = Audio::getInstance();
    // The rest of the test relies on this, so it stops here if a device is open.
    ASSERT_FALSE(a->hasDevice());
    a->playBackgroundMusic("res/sounds/orvalenshutheme1.mp3", true);
    a->playEffect("res/sounds/zap.mp3");
    a->pauseBackgroundMusic();
    a->resumeBackgroundMusic();
    a->pauseAllEffects();
    a->resumeAllEffects();
    a->stopBackgroundMusic();
    const std::vector<std::string> expected = {
        R"({"frame":0,"event":"music","file":"res/sounds/orvalenshutheme1.mp3","loop":true})",
        R"({"frame":0,"event":"sound","file":"res/sounds/zap.mp3"})",
        R"({"frame":0,"event":"music","action":"pause"})",
        R"({"frame":0,"event":"music","action":"resume"})",
        R"({"frame":0,"event":"effects","action":"pause"})",
        R"({"frame":0,"event":"effects","action":"resume"})",
        R"({"frame":0,"event":"music","action":"stop"})",
    };
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    // Headless: nothing was loaded, so a missing file is no error yet.
    EXPECT_EQ(count("asset-error"), 0u);
    // A volume above the range is clamped: 3 reads back as 1.
    a->setBackgroundMusicVolume(3);
    EXPECT_EQ(a->getBackgroundMusicVolume(), 1);
}

TEST_F(AudioTest, FormatIsDetectedFromTheFirstBytesNotTheName) {
    // Literals with zero bytes need a length, or they end at the first zero, which leaves "fLaC"
    // and "MThd" as four bytes. In the Ogg rows 6 + 22 = 28 bytes precede the codec name that
    // tells Vorbis from Opus. Four 0xff bytes have the sync bits of an MP3 frame but an invalid
    // bit rate.
    struct Case {
        std::string bytes;
        AudioFormat format;
    } cases[] = {
        {std::string("RIFF\x24\0\0\0WAVEfmt ", 16), AudioFormat::WAV},
        {std::string("FORM\0\0\0\x10" "AIFF", 12), AudioFormat::AIFF},
        {std::string("OggS\0\x02", 6) + std::string(22, '\0') + "\x01vorbis", AudioFormat::OGG},
        {std::string("OggS\0\x02", 6) + std::string(22, '\0') + "OpusHead", AudioFormat::OPUS},
        {"fLaC\0\0\0\x22", AudioFormat::FLAC},
        {"ID3\x03\0\0\0\0\0\0", AudioFormat::MP3},
        {std::string("\xff\xfb\x90\x64", 4), AudioFormat::MP3},  // a bare MPEG-1 layer III frame
        {"MThd\0\0\0\x06", AudioFormat::MIDI},
        {std::string("\xff\xff\xff\xff", 4), AudioFormat::Unknown},
        {"<html>not a sound</html>", AudioFormat::Unknown},
        {"", AudioFormat::Unknown},
        {"RIF", AudioFormat::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(audioFormatName(c.format));
        EXPECT_EQ(detectAudioFormat(c.bytes), c.format);
    }
}

}  // namespace
