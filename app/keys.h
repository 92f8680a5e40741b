// The keyboard and game controllers press the fight's on-screen controls: a key held down is a
// finger held on the control, so every input goes through the game's own touch handling.
#pragma once

#include <SDL.h>

#include <map>
#include <string>

namespace app {

class Runner;

class KeyControls {
public:
    explicit KeyControls(Runner& runner) : _runner(runner) {}
    // Handles key, controller-button and controller-stick events; true when it used one.
    bool handle(const SDL_Event& e);
    // Lifts every held control (the window lost focus).
    void releaseAll();
    // The control a key presses ("left", "punch" ...), or null.
    static const char* controlForKey(SDL_Keycode key);
    static const char* controlForButton(Uint8 button);

private:
    void press(const std::string& control);
    void release(const std::string& control);
    struct Held {
        int id;
        float x, y;
    };
    Runner& _runner;
    std::map<std::string, Held> _held;
    std::map<std::string, int> _holders;  // keys and buttons holding one control
    // Key touches' ids: 50000 to 50999, apart from the mouse (0), fingers (1 to 1000) and
    // script taps (100000 and up).
    static constexpr int kFirstId = 50000, kLastId = 50999;
    int _nextId = kFirstId;
    int _stickX = 0, _stickY = 0;
};

}  // namespace app
