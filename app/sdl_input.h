// SDL's events as the game's input: the mouse and fingers as touches, the keyboard and game
// controllers as the back key, the on-screen controls in a fight and the focus cursor on every
// screen with menu items, the window's minimising and focus as the background and the
// foreground. The shell's own keys (fullscreen, quit, mute) come first and never reach a
// screen. The window mode and the browser build share it.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/focus.h"
#include "app/keys.h"
#include "engine/geometry.h"

namespace engine {
class View;
struct RenderContext;
}  // namespace engine

namespace app {

class Runner;

class SdlInput {
public:
    // The view turns window pixels into design coordinates; without one, the window's size
    // (in pixels) stands in for the view's frame. The keys are those of the runner's settings.
    SdlInput(Runner& runner, engine::View* view, float windowWidth = 1136, float windowHeight = 640);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Hands one event to the game; false when it asks to quit (the window's close, Ctrl+Q).
    bool handle(const SDL_Event& e);
    // In a browser the page being hidden (another tab, the phone's home screen) is the
    // background and its coming back the foreground: SDL says so with the window's hidden
    // and shown events, which a desktop window also sends when it opens and is minimised.
    void setVisibilityIsBackground(bool on) { _visibilityIsBackground = on; }
    // Handles every pending event; false when one of them asks to quit.
    bool poll();

    // What the shell keys do: F11 and Alt+Enter toggle fullscreen, M mutes and unmutes.
    struct ShellKeys {
        std::function<void()> toggleFullscreen, toggleMute;
    };
    void setShellKeys(ShellKeys keys) { _shell = std::move(keys); }
    // With the "fade" touch overlay the fight's controls are drawn faint from the first key
    // or button until the next touch or click.
    void setFadeControls(bool fade);
    // Once a frame, before it is drawn: the fight's controls as faint as they should be.
    void applyOverlay();

    FocusCursor& focus() { return _focus; }
    // Draws what the keys and controllers highlight: the focus cursor's item, or the training
    // menu's item while a controller works that menu.
    void draw(engine::RenderContext& ctx);

    // In training a controller's Back opens the training menu's highlight, so that every
    // item (boxes, power full, opponent, refill, pause, step) is in reach without giving up a
    // fight control: the controller's held controls are let go, the pad and the left stick
    // move the highlight, A presses its item (as a finger would), and Back or B closes it.
    bool trainingMenuOpen() const { return _trainingMenu; }
    // The highlighted training item's box while that menu is open.
    std::optional<engine::Rect> trainingHighlight();

    // Touch ids: the mouse is 0, fingers 1 to 1000 (keys and script taps use ids apart).
    static constexpr int kMouseTouchId = 0;
    static constexpr int kFingerTouchBase = 1;
    static constexpr int kFingerTouchCount = 1000;

private:
    engine::Vec2 toDesign(float px, float py) const;
    void finger(const SDL_TouchFingerEvent& f, Uint32 type);
    void background();
    bool shellKey(const SDL_KeyboardEvent& k);
    void keyDown(const SDL_Event& e);
    void buttonDown(const SDL_Event& e);
    void windowEvent(const SDL_WindowEvent& w);
    void mouseButton(const SDL_MouseButtonEvent& b, bool down);
    void controllerBack(const SDL_ControllerButtonEvent& b);
    void stick(const SDL_Event& e);
    void addController(int deviceIndex);
    void removeController(SDL_JoystickID which);
    void pointerUsed();
    void keysUsed(bool controller);
    // Enter or A where the focus has nothing to press: a tap on the screen (the versus screen
    // and the wait after the second pick go on at a tap).
    void confirm();
    // The training menu can be worked now: a training fight whose pause menu is not open.
    static bool trainingMenuUsable();
    // A button while the training menu is open; false when it is not the menu's (it closed).
    bool trainingMenuButton(const SDL_Event& e);
    void moveTrainingItem(int by);

    Runner& _runner;
    engine::View* _view;
    KeyControls _keys;
    FocusCursor _focus;
    ShellKeys _shell;
    std::map<SDL_JoystickID, SDL_GameController*> _controllers;
    struct MenuStick {
        int x = 0, y = 0;
    };
    std::map<SDL_JoystickID, MenuStick> _menuSticks;
    float _windowWidth, _windowHeight;
    bool _mouseDown = false;
    bool _visibilityIsBackground = false;
    bool _fadeOverlay = false, _faded = false;
    bool _trainingMenu = false;
    int _trainingItem = 0;  // a game::TrainingLayer::Item
};

}  // namespace app
