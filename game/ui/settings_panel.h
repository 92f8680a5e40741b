// The settings screen: a panel over the menu or the paused fight with a row per setting the
// shell offers (volumes, mute, level, full screen, scaling, touch overlay ...), each with a
// button for the choice before and after the one shown. A change is applied and saved by the
// shell at once; Back (or the back key) closes the panel.
#pragma once

#include <vector>

#include "game/ui/panel.h"
#include "game/ui/player_settings.h"

namespace engine {
class Label;
}

namespace game {

class SettingsPanel : public Panel {
public:
    static SettingsPanel* create() { return engine::create<SettingsPanel>(); }
    bool init() override;
    // The choice shown in each row, in the host's order (for tests and the trace's tree).
    const std::vector<SettingRow>& rows() const { return _rows; }

private:
    void step(size_t row, int by);
    void refresh();
    std::vector<SettingRow> _rows;
    std::vector<engine::Label*> _values;
};

}  // namespace game
