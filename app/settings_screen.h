// The settings as the game's settings screen shows them (game/ui/player_settings.h): one
// row per setting, its choices as the player reads them, and the settings a choice gives.
#pragma once

#include <vector>

#include "app/settings.h"
#include "game/ui/player_settings.h"

namespace app {

// The rows for these settings; the full-screen row only where there is a window to fill, the
// vibration row only where there is none (a phone's browser).
std::vector<game::SettingRow> settingRows(const Settings& settings, bool fullscreenRow);
// The settings with choice `choice` of row `row` (of settingRows with the same flag) taken;
// unchanged for a row or choice out of range.
Settings withChoice(Settings settings, size_t row, int choice, bool fullscreenRow);

}  // namespace app
