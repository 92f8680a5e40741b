/*
 * Translates SDL events into touches, taps, focus moves and playback commands for the Runner.
 * poll() empties the queue into handle(), which passes the mouse and fingers on as touches and
 * sends keys and controllers to a handler that chooses by state: a replay being watched, the
 * training menu, a running fight, or another screen. The kind of input last used also sets whether
 * the touch controls are faded, which applyOverlay() then puts into effect. A false from handle()
 * or poll() means the player asked to quit.
 */
#include "app/sdl_input.h"

#include <algorithm>

#include "app/runner.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/view.h"
#include "game/fight/training.h"
#include "game/hud/controls.h"

namespace app {

namespace {

bool has(const std::vector<SDL_Keycode>& keys, SDL_Keycode k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

}  // namespace

// The view may be null; finger() then scales by the window size given here, and toDesign() does
// its own conversion.
SdlInput::SdlInput(Runner& runner, engine::View* view, float windowWidth, float windowHeight)
    : _runner(runner),
      _view(view),
      _keys(runner, runner.settings().keys),
      _focus(runner),
      _windowWidth(windowWidth),
      _windowHeight(windowHeight) {}

// Closes what addController() opened. Unplugged controllers have already left the map, so none is
// closed twice.
SdlInput::~SdlInput() {
    for (auto& [id, c] : _controllers) SDL_GameControllerClose(c);
}

// SDL counts y down from the top, the design space up from the bottom. Without a view a pixel is
// taken as a design unit in a height of 640, so y 40 becomes 600.
engine::Vec2 SdlInput::toDesign(float px, float py) const {
    return _view ? _view->convertToDesign(px, py) : engine::Vec2{px, 640 - py};
}

// Stops at the first event that asks to quit; later events stay in SDL's queue.
bool SdlInput::poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (!handle(e)) return false;
    }
    return true;
}

void SdlInput::finger(const SDL_TouchFingerEvent& f, Uint32 type) {
    // Finger positions come as fractions of the window.
    float fw = _view ? _view->getFrameSize().width : _windowWidth;
    float fh = _view ? _view->getFrameSize().height : _windowHeight;
    auto p = toDesign(f.x * fw, f.y * fh);
    // The remainder is taken on SDL's 64-bit finger id, before it is narrowed to int. A finger
    // gets the same touch id from down to up, so its phases belong together.
    int id = kFingerTouchBase + int(f.fingerId % kFingerTouchCount);
    auto phase = type == SDL_FINGERDOWN ? engine::TouchPhase::Began
                 : type == SDL_FINGERUP ? engine::TouchPhase::Ended
                                        : engine::TouchPhase::Moved;
    _runner.touch(phase, id, p.x, p.y);
}

// Held controls are let go before the runner goes into the background. With _menuSticks cleared, a
// stick that is still pushed counts as a new push at its next event.
void SdlInput::background() {
    _keys.releaseAll();
    _menuSticks.clear();
    _runner.background();
}

// A press of the mouse or a finger ends keyboard use: the focus is hidden and the fade flag
// dropped. The controls themselves come back at the next applyOverlay().
void SdlInput::pointerUsed() {
    _focus.hide();
    _faded = false;
    game::setInputKind(game::InputKind::Touch);
}

// The input kind changes in either case, but the fade flag is set only while fading is switched
// on.
void SdlInput::keysUsed(bool controller) {
    if (_fadeOverlay) _faded = true;
    game::setInputKind(controller ? game::InputKind::Controller : game::InputKind::Keys);
}

// Switching fading off must bring the controls back right here, because applyOverlay() does
// nothing once _fadeOverlay is false.
void SdlInput::setFadeControls(bool fade) {
    if (_fadeOverlay && !fade) game::fadeControls(false);
    _fadeOverlay = fade;
    if (!fade) _faded = false;
}

// When the focus has nothing to activate, the middle of the visible area is tapped instead: 568,
// 320 for a size of 1136 by 640.
void SdlInput::confirm() {
    if (_focus.activate()) return;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    _runner.tap(size.width / 2, size.height / 2);
}

// Item 0 stands for the whole menu: only whether it has a centre counts, the position is dropped.
bool SdlInput::trainingMenuUsable() {
    engine::Vec2 at;
    return game::fightTakesControls() && game::trainingItemCentre(0, &at);
}

// Asking for the box can also close the menu: once the fight stops taking controls the flag is
// cleared, so the highlight does not come back by itself when the fight goes on. An item that is
// missing only gives no box and leaves the menu open.
std::optional<engine::Rect> SdlInput::trainingHighlight() {
    if (!_trainingMenu) return std::nullopt;
    game::TrainingLayer* training = game::trainingLayer();
    if (!trainingMenuUsable() || !training) {
        _trainingMenu = false;
        return std::nullopt;
    }
    engine::MenuItemLabel* item = training->item(game::TrainingLayer::Item(_trainingItem));
    if (!item) return std::nullopt;
    return FocusCursor::boxOf(item);
}

void SdlInput::draw(engine::RenderContext& ctx) {
    if (auto box = trainingHighlight()) FocusCursor::drawFrame(ctx, *box);
    else _focus.draw(ctx);
}

void SdlInput::moveTrainingItem(int by) {
    const int n = game::TrainingLayer::kItems;
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // With n = 6, stepping back from item 0 gives -1, then 5.
    _trainingItem = ((_trainingItem + by) % n + n) % n;
}

// True means the button is used up and buttonDown() stops there; false lets it go on to its usual
// meaning. The menu may have become unusable since it was opened, so that is tested before the
// button.
bool SdlInput::trainingMenuButton(const SDL_Event& e) {
    if (!trainingMenuUsable()) {
        _trainingMenu = false;
        return false;
    }
    switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_DPAD_UP: moveTrainingItem(-1); return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: moveTrainingItem(1); return true;
        case SDL_CONTROLLER_BUTTON_A: {
            engine::Vec2 at;
            // The menu stays open after the tap, so A can be pressed again on the same item.
            if (game::trainingItemCentre(_trainingItem, &at)) _runner.tap(at.x, at.y);
            return true;
        }
        case SDL_CONTROLLER_BUTTON_START:
            _trainingMenu = false;  // Start pauses as ever, the highlight gone
            return false;
        case SDL_CONTROLLER_BUTTON_B: _trainingMenu = false; return true;
        default: return true;  // the fight's other buttons wait until the menu is closed
    }
}

// Passes the flag on whether it is true or false, so a pointer press that cleared it shows the
// controls again.
void SdlInput::applyOverlay() {
    if (_fadeOverlay) game::fadeControls(_faded);
}

// F11 and Alt+Enter: fullscreen; Ctrl+Q: quit (handled by the caller); M: mute.
bool SdlInput::shellKey(const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    const Uint16 mod = k.keysym.mod;
    const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL;
    if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
        // A held key sends repeats. They are swallowed too, but only the first press toggles; the
        // key is also used up when no hook is set.
        if (!k.repeat && _shell.toggleFullscreen) _shell.toggleFullscreen();
        return true;
    }
    // With Alt or Ctrl held, M is left to keyDown().
    if (sym == SDLK_m && !alt && !ctrl) {
        if (!k.repeat && _shell.toggleMute) _shell.toggleMute();
        return true;
    }
    return false;
}

// In a running fight the keys are the fight's controls. Everywhere else (and in a paused
// fight) the direction keys and the arrows move the focus, Enter and space tap its item, and
// only the pause key still presses its control, so that P both pauses and resumes.
void SdlInput::keyDown(const SDL_Event& e) {
    keysUsed(false);
    const SDL_Keycode sym = e.key.keysym.sym;
    // Watching a replay: space pauses, the right arrow steps a frame, up and down change the
    // speed, N skips to the next round. Nothing else reaches the match.
    if (_runner.playback()) {
        using C = Runner::PlaybackCommand;
        // Two keys step. Repeats are ignored below, so holding one down steps a single frame.
        static const std::pair<SDL_Keycode, C> playback[] = {{SDLK_SPACE, C::Pause}, {SDLK_RIGHT, C::Step},
                                                             {SDLK_PERIOD, C::Step}, {SDLK_DOWN, C::Slower},
                                                             {SDLK_UP, C::Faster},   {SDLK_n, C::NextRound}};
        for (const auto& [key, command] : playback)
            if (sym == key && !e.key.repeat) _runner.playbackCommand(command);
        return;
    }
    // In training, 1 to 6 tap the training menu's items (boxes, power, opponent, refill,
    // pause, step), as a finger would.
    engine::Vec2 item;
    // The digit keys have consecutive codes, so key 3 gives item 2. Where the item has no centre
    // the test fails, and the digit goes on as an ordinary key that may be mapped to a control.
    if (sym >= SDLK_1 && sym <= SDLK_6 && !e.key.repeat && game::trainingItemCentre(int(sym - SDLK_1), &item)) {
        _runner.tap(item.x, item.y);
        return;
    }
    const KeyMap& keys = _runner.settings().keys;
    if (game::fightTakesControls()) {
        // Before the round starts the pause key asks for a pause at the start.
        if (!e.key.repeat && has(keys[size_t(game::Control::Pause)], sym) && game::pauseKeyInPreRound()) return;
        _keys.handle(e);
        if (auto at = _keys.takeLastPress()) _focus.pressedAt(*at);
        return;
    }
    // The arrows work whatever the key map says. Directions are tested first, so a space mapped to
    // Up moves the focus and does not confirm. Repeats keep moving the focus, while a held Enter
    // confirms once.
    auto direction = [&](game::Control c, SDL_Keycode arrow) { return sym == arrow || has(keys[size_t(c)], sym); };
    if (direction(game::Control::Left, SDLK_LEFT)) _focus.move(FocusCursor::Direction::Left);
    else if (direction(game::Control::Right, SDLK_RIGHT)) _focus.move(FocusCursor::Direction::Right);
    else if (direction(game::Control::Up, SDLK_UP)) _focus.move(FocusCursor::Direction::Up);
    else if (direction(game::Control::Down, SDLK_DOWN)) _focus.move(FocusCursor::Direction::Down);
    else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_SPACE) {
        if (!e.key.repeat) confirm();
    } else if (has(keys[size_t(game::Control::Pause)], sym)) {
        _keys.handle(e);
    }
}

// The order of the tests sets who gets a button: the replay, the open training menu, the sticks'
// clicks, the fight, then the focus. Each stage that uses the button returns, so one press never
// does two things.
void SdlInput::buttonDown(const SDL_Event& e) {
    keysUsed(true);
    if (_runner.playback()) {
        using C = Runner::PlaybackCommand;
        static const std::pair<int, C> playback[] = {{SDL_CONTROLLER_BUTTON_A, C::Pause},
                                                     {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, C::Step},
                                                     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, C::Slower},
                                                     {SDL_CONTROLLER_BUTTON_DPAD_UP, C::Faster},
                                                     {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, C::NextRound}};
        for (const auto& [button, command] : playback)
            if (e.cbutton.button == button) _runner.playbackCommand(command);
        return;
    }
    if (_trainingMenu && trainingMenuButton(e)) return;
    // In training the sticks' clicks (free of the fight's controls) pause and step.
    static const std::pair<int, game::TrainingLayer::Item> training[] = {
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, game::TrainingLayer::Pause},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, game::TrainingLayer::Step}};
    // Outside training the items have no centre, so the click falls through to the code below.
    for (const auto& [button, which] : training) {
        engine::Vec2 item;
        if (e.cbutton.button == button && game::trainingItemCentre(which, &item)) {
            _runner.tap(item.x, item.y);
            return;
        }
    }
    if (game::fightTakesControls()) {
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START && game::pauseKeyInPreRound()) return;
        _keys.handle(e);
        if (auto at = _keys.takeLastPress()) _focus.pressedAt(*at);
        return;
    }
    switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: _focus.move(FocusCursor::Direction::Left); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: _focus.move(FocusCursor::Direction::Right); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: _focus.move(FocusCursor::Direction::Up); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: _focus.move(FocusCursor::Direction::Down); break;
        case SDL_CONTROLLER_BUTTON_A: confirm(); break;
        // Start still reaches the key controls outside a running fight, as the pause key does in
        // keyDown().
        case SDL_CONTROLLER_BUTTON_START: _keys.handle(e); break;
        default: break;
    }
}

// The left stick: the joystick's arrows in a fight, one step of the focus each time it is
// pushed past the dead zone elsewhere. Letting it go always reaches the key controls, so a
// direction held into the pause is let go.
void SdlInput::stick(const SDL_Event& e) {
    // The sign is the direction, 0 a stick inside the dead zone.
    const int next = stickDirection(e.caxis.value);
    const bool past = next != 0;
    // Only a real push counts as using the controller, so a stick drifting near its centre does
    // not change the input kind.
    if (past) keysUsed(true);
    if (_trainingMenu && trainingMenuUsable()) {
        // The training menu's highlight: one item a push, either way.
        if (!past) _keys.handle(e);
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
        MenuStick& s = _menuSticks[e.caxis.which];
        int& was = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? s.x : s.y;
        // Moves on a change only: readings of 0, 1, 1, 1, 0 move one item, and the final 0 makes
        // the stick ready for the next push. Swinging straight from 1 to -1 counts as a new push.
        if (next != 0 && next != was) moveTrainingItem(next);
        was = next;
        return;
    }
    // During a fight every reading goes through; elsewhere only a release does, or the menu's
    // focus and the fight's joystick would both follow one push.
    if (game::fightTakesControls() || !past) _keys.handle(e);
    if (game::fightTakesControls()) return;
    MenuStick& s = _menuSticks[e.caxis.which];
    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        if (next != 0 && next != s.x)
            _focus.move(next < 0 ? FocusCursor::Direction::Left : FocusCursor::Direction::Right);
        s.x = next;
    } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        // SDL's vertical axis grows downwards, so a negative value is up.
        if (next != 0 && next != s.y) _focus.move(next < 0 ? FocusCursor::Direction::Up : FocusCursor::Direction::Down);
        s.y = next;
    }
}

// The "added" event gives a device index, while the later events name a controller by its instance
// id. The map is therefore keyed by instance id, which is also what removeController() receives. A
// controller that cannot be opened is left out of the map.
void SdlInput::addController(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || _controllers.count(id)) return;  // already open (SDL names each one at start)
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex))
        _controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
}

// Unplugged: what it held is let go, and it is closed.
void SdlInput::removeController(SDL_JoystickID which) {
    // Letting go comes first and does not depend on the map, so it also happens for a controller
    // that was never opened here.
    _keys.releaseController(which);
    _menuSticks.erase(which);
    if (auto it = _controllers.find(which); it != _controllers.end()) {
        SDL_GameControllerClose(it->second);
        _controllers.erase(it);
    }
}

void SdlInput::windowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Finger positions are scaled by this size, so it has to follow the window.
            if (_view) _view->setFrameSize(float(w.data1), float(w.data2));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        // Minimising a window can send both events, so background() may run twice in a row; the
        // same holds for foreground() on the way back.
        case SDL_WINDOWEVENT_FOCUS_LOST: background(); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED: _runner.foreground(); break;
        case SDL_WINDOWEVENT_HIDDEN:
            if (_visibilityIsBackground) background();
            break;
        case SDL_WINDOWEVENT_SHOWN:
            if (_visibilityIsBackground) _runner.foreground();
            break;
        default: break;
    }
}

// The left button is the mouse's touch.
void SdlInput::mouseButton(const SDL_MouseButtonEvent& b, bool down) {
    // Drops a second press and a release without a press, so Began and Ended take turns under the
    // single mouse id.
    if (b.button != SDL_BUTTON_LEFT || _mouseDown == down) return;
    _mouseDown = down;
    auto p = toDesign(float(b.x), float(b.y));
    _runner.touch(down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, kMouseTouchId, p.x, p.y);
}

void SdlInput::controllerBack(const SDL_ControllerButtonEvent& b) {
    // In a training fight Back opens and closes the training menu's highlight (Start still
    // pauses); everywhere else it is the back key.
    if (!_runner.playback() && trainingMenuUsable()) {
        keysUsed(true);
        _trainingMenu = !_trainingMenu;
        if (_trainingMenu) {
            // While the menu is open it takes this controller's presses and pushes, so what was
            // held in the fight is let go now. The stick's record goes back to rest as well, for
            // the first push to move the highlight.
            _keys.releaseController(b.which);  // no walk or block held on
            _menuSticks[b.which] = {};
        }
        return;
    }
    // Clears the flag here too, so the highlight does not outlast the place it belongs to.
    _trainingMenu = false;
    _runner.back();
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT: windowEvent(e.window); break;
        case SDL_MOUSEBUTTONDOWN:
            pointerUsed();
            mouseButton(e.button, true);
            break;
        case SDL_MOUSEMOTION:
            // Moving the mouse only hides the focus. Unlike a press, it leaves the input kind and
            // the faded controls alone, and it is a touch only while the button is down.
            _focus.hide();
            if (_mouseDown) {
                auto p = toDesign(float(e.motion.x), float(e.motion.y));
                _runner.touch(engine::TouchPhase::Moved, kMouseTouchId, p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONUP: mouseButton(e.button, false); break;
        case SDL_FINGERDOWN:
            pointerUsed();
            finger(e.tfinger, e.type);
            break;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: finger(e.tfinger, e.type); break;
        case SDL_KEYDOWN: {
            const SDL_Keycode sym = e.key.keysym.sym;
            // Tested before the shell keys and the key map, so no mapping can take Ctrl+Q.
            if (sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) return false;
            if (shellKey(e.key)) break;
            if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
                // A held key goes back once, not through several screens.
                if (!e.key.repeat) _runner.back();
                break;
            }
            keyDown(e);
            break;
        }
        // Key releases go to the key controls in every state, as button releases do below. A
        // control pressed in a fight is thus let go even if a menu or a replay has opened since.
        case SDL_KEYUP: _keys.handle(e); break;
        case SDL_CONTROLLERDEVICEADDED: addController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: removeController(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) controllerBack(e.cbutton);
            else buttonDown(e);
            break;
        case SDL_CONTROLLERBUTTONUP: _keys.handle(e); break;
        case SDL_CONTROLLERAXISMOTION: stick(e); break;
        default: break;
    }
    return true;
}

}  // namespace app
