/*
 * Shows each setting as a name, its current choice and two arrows that step through the choices.
 * init() takes the rows from the host once and builds the labels; step() passes a choice to the
 * host, reads the rows back and lets refresh() rewrite the values. _rows and _values run in
 * parallel, one entry a row.
 */
#include "game/ui/settings_panel.h"

#include "engine/director.h"
#include "engine/label.h"

namespace game {

namespace {
SettingsHost& host() {
    static SettingsHost h;
    return h;
}
constexpr float kRowHeight = 54;
}  // namespace

void setSettingsHost(SettingsHost h) { host() = std::move(h); }
const SettingsHost& settingsHost() { return host(); }

bool SettingsPanel::init() {
    if (!initPanel("Settings", 160, 760, 600)) return false;
    if (host().rows) _rows = host().rows();
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const float cx = size.width / 2;
    const float top = size.height / 2 + 300 - 100;
    for (size_t i = 0; i < _rows.size(); ++i) {
        // The card's height is fixed, so the rows have a limit: the eighth lies 178 below the
        // middle and clears Back at 255, a ninth would run into it.
        const float y = top - float(i) * kRowHeight;
        auto* name = makeText(_rows[i].name, 30);
        if (name) {
            name->setAnchorPoint({0, 0.5f});
            name->setPosition(cx - 340, y);
            addChild(name, 6);
        }
        addButton("<", cx + 60, y, 56, 44, [this, i](engine::Ref*) { step(i, -1); });
        auto* value = makeText("", 30, {255, 214, 64});
        if (value) {
            value->setPosition(cx + 180, y);
            addChild(value, 6);
        }
        // Added even when null, so that the index still matches the row; refresh() skips the null
        // ones.
        _values.push_back(value);
        addButton(">", cx + 300, y, 56, 44, [this, i](engine::Ref*) { step(i, +1); });
    }
    addButton("Back", cx, size.height / 2 - 300 + 45, 200, 56, [this](engine::Ref*) { close(); });
    refresh();
    return true;
}

// One choice on or back, wrapping round; the shell applies and saves it, and the rows are
// read back from it (a change may move another row, as mute does the volumes' sound).
void SettingsPanel::step(size_t row, int by) {
    if (row >= _rows.size() || _rows[row].choices.empty()) return;
    const int n = int(_rows[row].choices.size());
    // The second + n brings a negative remainder back into range: with three choices, one back
    // from 0 gives (-1 + 3) % 3 = 2.
    const int next = ((_rows[row].current + by) % n + n) % n;
    if (host().choose) host().choose(row, next);
    if (host().rows) {
        std::vector<SettingRow> now = host().rows();
        // The labels and arrows were built for the old number of rows, so an answer of another
        // length is dropped.
        if (now.size() == _rows.size()) _rows = std::move(now);
    } else {
        _rows[row].current = next;
    }
    refresh();
}

void SettingsPanel::refresh() {
    for (size_t i = 0; i < _rows.size() && i < _values.size(); ++i) {
        const SettingRow& r = _rows[i];
        // A choice out of range leaves the label's text as it was.
        if (_values[i] && r.current >= 0 && r.current < int(r.choices.size()))
            _values[i]->setString(r.choices[size_t(r.current)]);
    }
}

}  // namespace game
