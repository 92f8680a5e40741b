// SDL's events as the game's input: the mouse and fingers as touches, the keyboard and game
// controllers as the back key and the on-screen controls, the window's minimising and focus as
// the background and the foreground. The window mode and the browser build share it.
#pragma once

#include <SDL.h>

#include <vector>

#include "app/keys.h"
#include "engine/geometry.h"

namespace engine {
class View;
}

namespace app {

class Runner;

class SdlInput {
public:
    // The view turns window pixels into design coordinates; without one, the window's size
    // (in pixels) stands in for the view's frame.
    SdlInput(Runner& runner, engine::View* view, float windowWidth = 1136, float windowHeight = 640);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Hands one event to the game; false when it asks to quit.
    bool handle(const SDL_Event& e);
    // In a browser the page being hidden (another tab, the phone's home screen) is the
    // background and its coming back the foreground: SDL says so with the window's hidden
    // and shown events, which a desktop window also sends when it opens and is minimised.
    void setVisibilityIsBackground(bool on) { _visibilityIsBackground = on; }
    // Handles every pending event; false when one of them asks to quit.
    bool poll();

    // Touch ids: the mouse is 0, fingers 1 to 1000 (keys and script taps use ids apart).
    static constexpr int kMouseTouchId = 0;
    static constexpr int kFingerTouchBase = 1;
    static constexpr int kFingerTouchCount = 1000;

private:
    engine::Vec2 toDesign(float px, float py) const;
    void finger(const SDL_TouchFingerEvent& f, Uint32 type);
    void background();

    Runner& _runner;
    engine::View* _view;
    KeyControls _keys;
    std::vector<SDL_GameController*> _controllers;
    float _windowWidth, _windowHeight;
    bool _mouseDown = false;
    bool _visibilityIsBackground = false;
};

}  // namespace app
