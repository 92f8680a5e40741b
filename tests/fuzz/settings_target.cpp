// settings.ini: every problem is one short line of its own (a line number in the file, no
// raw control byte, the input quoted at most 80 bytes), at most 20 are kept, and a file read
// without a problem takes a change as the game makes one: what it writes reads back as the
// changed settings, without a problem, and every line the change did not touch stays.
#include <cstring>

#include "app/settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

size_t lineCount(const std::string& text) {
    size_t n = 0;
    for (size_t at = 0; at < text.size(); ++n) {
        const size_t nl = text.find('\n', at);
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietEngine();
    const std::string text(fuzz::bytes(data, size));
    app::SettingsFile file = app::parseSettings(text);
    FUZZ_CHECK(file.problems.size() <= app::kListedProblems);
    FUZZ_CHECK(file.unlistedProblems == 0 || file.problems.size() == app::kListedProblems);
    const int lines = int(lineCount(text));
    for (const app::SettingsProblem& p : file.problems) {
        FUZZ_CHECK(p.line >= 1 && p.line <= lines);
        FUZZ_CHECK(!p.reason.empty() && p.reason.size() < 400);
        for (unsigned char c : p.reason) FUZZ_CHECK(c >= 0x20 && c != 0x7f);
    }
    if (!file.canSave()) return 0;

    // One change of each kind the shell keys and the settings screen make, chosen by the input.
    file.exists = true;
    app::Settings changed = file.settings;
    const uint8_t pick = size ? data[size - 1] : 0;
    if (pick & 1) changed.muted = !changed.muted;
    if (pick & 2) changed.fullscreen = !changed.fullscreen;
    if (pick & 4) changed.musicVolume = (changed.musicVolume + 37) % 101;
    if (pick & 8)
        changed.scaling = changed.scaling == app::Scaling::Stretch ? app::Scaling::Letterbox : app::Scaling::Stretch;
    if (pick & 16) changed.difficulty = changed.difficulty == "easy" ? "normal" : "easy";
    const std::string written = app::formatSettings(file, changed);
    const app::SettingsFile back = app::parseSettings(written);
    FUZZ_CHECK(back.problems.empty());
    FUZZ_CHECK(back.settings == changed);
    // Nothing changed: the same text, give or take the last line's end (a blank file is
    // written whole, with every setting and its comment).
    const bool blank = text.find_first_not_of(" \t\r") == std::string::npos;
    if (!blank && changed == file.settings) {
        const std::string same = app::formatSettings(file, file.settings);
        FUZZ_CHECK(same == text || same == text + "\n");
    }
    return 0;
}
