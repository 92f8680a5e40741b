// Audio calls reach the trace; formats are told by content.
#include "engine/audio.h"
#include "media_support.h"

using namespace engine;
using media_test::MediaTest;

namespace {

class AudioTest : public MediaTest {};

TEST_F(AudioTest, EveryCallReachesTheTraceWithoutADevice) {
    Audio* a = Audio::getInstance();
    ASSERT_FALSE(a->hasDevice());
    a->playBackgroundMusic("res/sounds/orvalenshutheme1.mp3", true);
    a->playEffect("res/sounds/zap.mp3");
    a->pauseBackgroundMusic();
    a->resumeBackgroundMusic();
    a->pauseAllEffects();
    a->resumeAllEffects();
    a->stopBackgroundMusic();
    a->playEffect("res/sounds/zap.mp3");
    std::vector<std::string> calls;
    // The trace also holds other events, such as the asset errors checked below, so only the
    // music, sound and effects lines are kept, in the order they were written.
    for (const std::string& line : trace)
        if (line.find("\"event\":\"music\"") != std::string::npos ||
            line.find("\"event\":\"sound\"") != std::string::npos ||
            line.find("\"event\":\"effects\"") != std::string::npos)
            calls.push_back(line);
    // The lines are compared as whole text, so the order of the members counts too. The frame is 0
    // throughout because the test never steps.
    const std::vector<std::string> expected = {
        R"({"frame":0,"event":"music","file":"res/sounds/orvalenshutheme1.mp3","loop":true})",
        R"({"frame":0,"event":"sound","file":"res/sounds/zap.mp3"})",
        R"({"frame":0,"event":"music","action":"pause"})",
        R"({"frame":0,"event":"music","action":"resume"})",
        R"({"frame":0,"event":"effects","action":"pause"})",
        R"({"frame":0,"event":"effects","action":"resume"})",
        R"({"frame":0,"event":"music","action":"stop"})",
        R"({"frame":0,"event":"sound","file":"res/sounds/zap.mp3"})",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    // Headless: nothing is decoded, but each file is checked the first time it is played, so
    // the two missing files are named once each.
    auto errors = events("asset-error");
    // zap.mp3 is played twice but reported once, in the order in which the files were first
    // played.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("orvalenshutheme1.mp3"), std::string::npos);
    EXPECT_NE(errors[1].find("zap.mp3"), std::string::npos);
    // A volume above the range is cut to 1.
    a->setBackgroundMusicVolume(3);
    EXPECT_EQ(a->getBackgroundMusicVolume(), 1);
}

TEST_F(AudioTest, FormatIsDetectedFromTheFirstBytesNotTheName) {
    // Rows built with an explicit length keep their zero bytes; a plain literal ends at its first
    // zero, so the FLAC, MIDI and ID3 rows hold just four bytes and are told by those alone. Both
    // Ogg rows start alike and differ only from byte 28 on, where the codec is named. Four 0xff
    // bytes are Unknown although the bare MP3 frame also starts with 0xff.
    struct Case {
        std::string bytes;
        AudioFormat format;
    } cases[] = {
        {std::string("RIFF\x24\0\0\0WAVEfmt ", 16), AudioFormat::WAV},
        {std::string("FORM\0\0\0\x10"
                     "AIFF",
                     12),
         AudioFormat::AIFF},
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

// A WAV of 8 kHz mono 16-bit silence: `dataBytes` of it, its data chunk claiming `claimed`.
std::string wav(uint32_t dataBytes, uint32_t claimed) {
    // Writes the lowest n bytes of v, lowest first, as WAV stores its numbers: 8000 is 0x1f40, so
    // le(8000, 4) gives 40 1f 00 00.
    auto le = [](uint32_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += char((v >> (8 * i)) & 0xff);
        return out;
    };
    // The header is 44 bytes long, and the fault table patches it by offset: the encoding at 20,
    // the bytes per second at 28 and the data length at 40. A change in this layout must be
    // carried over to those offsets. 16000 bytes per second is 8000 samples of 2 bytes.
    return "RIFF" + le(36 + claimed, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) +
           le(2, 2) + le(16, 2) + "data" + le(claimed, 4) + std::string(dataBytes, '\0');
}

// Every sound is checked whole before a decoder sees it; the decoders would take a cut-off
// WAV or a tag of garbage without a word.
TEST_F(AudioTest, BrokenSoundsAreNamedWithTheirFault) {
    const std::string frame("\xff\xfb\x90\x64", 4);
    // An ID3 size holds seven bits in each of its four bytes. This one is 4, matching the four
    // bytes of filling, so audio is expected from byte 14 on.
    const std::string tag = std::string("ID3\x03\0\0\0\0\0\x04", 10) + std::string(4, 'x');
    // The broken rows differ from a good file in one place. Setting the byte rate to 1 makes 700
    // bytes last 700 s, over the limit of 600. Cutting at byte 36 drops the data chunk. A size
    // byte of 0xff cannot occur in an ID3 tag, as its top bit must be clear, while four bytes of
    // 0x7f are a valid size of about 268 million, far beyond the file.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // null: a sound
    } cases[] = {
        {"a WAV", wav(1600, 1600), nullptr},
        {"an MP3 with an ID3 tag", tag + frame + std::string(400, '\0'), nullptr},
        {"a bare MP3", frame + std::string(400, '\0'), nullptr},
        {"a truncated WAV", wav(1600, 16000), "truncated WAV (chunk \"data\""},
        {"a WAV whose data claims 2 GB", wav(16, 16).replace(40, 4, std::string("\0\0\0\x7f", 4)), "truncated WAV"},
        {"a WAV longer than ten minutes", wav(700, 700).replace(28, 4, std::string("\x01\0\0\0", 4)),
         "WAV too long (700 s"},  // one byte a second
        {"a WAV without data", wav(0, 0).substr(0, 36), "no sound data"},
        {"a WAV of no known encoding", wav(16, 16).replace(20, 2, std::string("\x55\0", 2)), "encoding 85"},
        {"a fake ID3 header", std::string("ID3\xff\xff\xff\xff\xff\xff\xff", 10) + frame, "damaged ID3"},
        {"an ID3 tag longer than the file", std::string("ID3\x03\0\0\x7f\x7f\x7f\x7f", 10) + frame, "truncated MP3"},
        {"an ID3 tag and no audio", tag + std::string(400, 'x'), "without audio frames after its ID3 tag"},
        {"text", "not a sound", "not a sound file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(checkSoundData(c.bytes, error), c.reason == nullptr) << error;
        // The reason is only searched for within the message, so further details in it may change
        // without breaking the row.
        if (c.reason) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    // Headless, a broken effect is named once, the first time it plays.
    useScratchAssets({{"res/sounds/cut.wav", wav(1600, 16000)}});
    // The scratch file holds 1600 bytes of sound but claims 16000. It is played twice to show that
    // the second play adds no error.
    Audio::getInstance()->playEffect("res/sounds/cut.wav");
    Audio::getInstance()->playEffect("res/sounds/cut.wav");
    auto errors = events("asset-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("res/sounds/cut.wav"), std::string::npos);
    EXPECT_NE(errors[0].find("truncated WAV"), std::string::npos);
}

}  // namespace
