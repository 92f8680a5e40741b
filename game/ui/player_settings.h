// The player's settings as the settings screen shows them. The shell owns the settings (the
// file, the window, the sound device) and hands the game their rows; the screen shows each
// row's choices and tells the shell which one the player took, which applies and saves it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace game {

struct SettingRow {
    std::string name;                  // "Music"
    std::vector<std::string> choices;  // what each choice shows ("0" .. "100", "on" / "off")
    int current = 0;                   // the choice in force
};

struct SettingsHost {
    std::function<std::vector<SettingRow>()> rows;
    // The player took choice `choice` of row `row` (an index into rows()).
    std::function<void(size_t row, int choice)> choose;
};

// Without a host (a bare engine test) the settings screen shows no rows.
void setSettingsHost(SettingsHost host);
const SettingsHost& settingsHost();

}  // namespace game
