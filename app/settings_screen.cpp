#include "app/settings_screen.h"

#include <functional>
#include <string>

#include "game/fight/difficulty.h"

namespace app {

namespace {

// The computer's levels as the game's ladder lists them, the easiest first.
const std::vector<std::string>& levels() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> names;
        int count = 0;
        const game::Level* all = game::levels(&count);
        for (int i = 0; i < count; ++i) names.push_back(all[i].name);
        return names;
    }();
    return list;
}

std::vector<std::string> volumes() {
    std::vector<std::string> out;
    for (int v = 0; v <= 100; v += 10) out.push_back(std::to_string(v));
    return out;
}

// A row: its name, its choices, which one the settings hold and what taking one sets.
struct RowDef {
    const char* name;
    std::function<std::vector<std::string>()> choices;
    std::function<int(const Settings&)> current;
    std::function<void(Settings&, int)> take;
    bool fullscreenOnly = false;  // a window's: not in a browser
    bool browserOnly = false;     // a phone's browser's: the desktop has no use for it
};

// Choices that never change ("on", "off").
std::function<std::vector<std::string>()> fixed(std::vector<std::string> choices) {
    return [choices] { return choices; };
}

int indexOf(const std::vector<std::string>& list, const std::string& v) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == v) return int(i);
    return 0;
}

// A volume shows the nearest ten below it (a file may hold 75); taking one sets it exactly.
const std::vector<RowDef>& rows() {
    static const std::vector<RowDef> list = {
        {"Music", volumes, [](const Settings& s) { return s.musicVolume / 10; },
         [](Settings& s, int i) { s.musicVolume = i * 10; }},
        {"Effects", volumes, [](const Settings& s) { return s.effectsVolume / 10; },
         [](Settings& s, int i) { s.effectsVolume = i * 10; }},
        {"Sound", fixed({"on", "off"}), [](const Settings& s) { return s.muted ? 1 : 0; },
         [](Settings& s, int i) { s.muted = i == 1; }},
        {"Level", levels, [](const Settings& s) { return indexOf(levels(), s.difficulty); },
         [](Settings& s, int i) { s.difficulty = levels()[size_t(i)]; }},
        {"Full screen", fixed({"off", "on"}), [](const Settings& s) { return s.fullscreen ? 1 : 0; },
         [](Settings& s, int i) { s.fullscreen = i == 1; }, true},
        {"Scaling", fixed({"stretch", "letterbox"}),
         [](const Settings& s) { return s.scaling == Scaling::Letterbox ? 1 : 0; },
         [](Settings& s, int i) { s.scaling = i == 1 ? Scaling::Letterbox : Scaling::Stretch; }},
        {"Touch controls", fixed({"always", "fade"}),
         [](const Settings& s) { return s.overlay == TouchOverlay::Fade ? 1 : 0; },
         [](Settings& s, int i) { s.overlay = i == 1 ? TouchOverlay::Fade : TouchOverlay::Always; }},
        {"Vibration", fixed({"on", "off"}), [](const Settings& s) { return s.haptics ? 0 : 1; },
         [](Settings& s, int i) { s.haptics = i == 0; }, false, true},
    };
    return list;
}

std::vector<const RowDef*> shown(bool fullscreenRow) {
    std::vector<const RowDef*> out;
    for (const RowDef& r : rows())
        if (fullscreenRow ? !r.browserOnly : !r.fullscreenOnly) out.push_back(&r);
    return out;
}

}  // namespace

std::vector<game::SettingRow> settingRows(const Settings& settings, bool fullscreenRow) {
    std::vector<game::SettingRow> out;
    for (const RowDef* r : shown(fullscreenRow)) out.push_back({r->name, r->choices(), r->current(settings)});
    return out;
}

Settings withChoice(Settings settings, size_t row, int choice, bool fullscreenRow) {
    const auto list = shown(fullscreenRow);
    if (row >= list.size() || choice < 0 || choice >= int(list[row]->choices().size())) return settings;
    list[row]->take(settings, choice);
    return settings;
}

}  // namespace app
