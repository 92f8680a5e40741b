// The keyboard and game controllers press the fight's on-screen controls: a key held down is a
// finger held on the control, so every input goes through the game's own touch handling.
#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "app/touch_input.h"
#include "game/hud/controls.h"

namespace app {

// The keys of each control, indexed by game::Control.
using KeyMap = std::array<std::vector<SDL_Keycode>, game::kAllControls.size()>;

// Arrows or W A S D walk, crouch and jump; J K L (or Z X C) punch, kick and throw; space
// jumps; shift or B blocks; P pauses.
const KeyMap& defaultKeyMap();

// A controller stick's axis as a direction: -1, 1, or 0 within the dead zone.
int stickDirection(int value);

class KeyControls {
public:
    explicit KeyControls(TouchInput& touches, const KeyMap& keys = defaultKeyMap()) : _touches(touches), _keys(keys) {}
    // Handles key, controller-button and controller-stick events; true when it used one.
    bool handle(const SDL_Event& e);
    // Lifts every held control (the window lost focus, or a controller went away).
    void releaseAll();
    // Lifts what one controller holds (it was unplugged).
    void releaseController(SDL_JoystickID which);
    // The control a key or a controller button presses.
    std::optional<game::Control> controlForKey(SDL_Keycode key) const;
    static std::optional<game::Control> controlForButton(Uint8 button);
    // Where the last control pressed since the last call was (then forgotten).
    std::optional<engine::Vec2> takeLastPress() { return std::exchange(_lastPress, std::nullopt); }

private:
    // A holder: a key (its keycode) or a controller's button or stick direction.
    struct Holder {
        int kind;  // 0 key, 1 button, 2 stick
        int device;
        int code;
        auto operator<=>(const Holder&) const = default;
    };
    void press(game::Control control, Holder by);
    void release(game::Control control, Holder by);
    struct Held {
        int id;
        float x, y;
    };
    TouchInput& _touches;
    KeyMap _keys;
    std::map<game::Control, Held> _held;
    std::map<game::Control, std::vector<Holder>> _holders;  // keys and buttons holding one control
    // Key touches' ids: 50000 to 50999, apart from the mouse (0), fingers (1 to 1000) and
    // script taps (100000 and up).
    static constexpr int kFirstId = 50000, kLastId = 50999;
    int _nextId = kFirstId;
    struct Stick {
        int x = 0, y = 0;
    };
    std::map<SDL_JoystickID, Stick> _sticks;
    std::optional<engine::Vec2> _lastPress;
};

}  // namespace app
