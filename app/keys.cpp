/*
 * Turns keys, controller buttons and the left stick into touches on the fight's controls. `handle`
 * finds the control an event stands for and calls `press` or `release` with a Holder naming the
 * input. The first holder of a control begins a touch and the last to let go ends it, so
 * `_holders` and `_held` have to change together. `releaseAll` and `releaseController` end touches
 * without waiting for key or button events.
 */
#include "app/keys.h"

#include <algorithm>

namespace app {

namespace {

using game::Control;

struct ButtonBinding {
    Uint8 button;
    Control control;
};

// Each shoulder button is a holder of its own, so letting go of one while the other is down keeps
// the block up. A button not listed, such as Back, makes `handle` return false.
constexpr ButtonBinding kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Control::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Control::Right},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Control::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Control::Down},
    {SDL_CONTROLLER_BUTTON_A, Control::Punch},
    {SDL_CONTROLLER_BUTTON_B, Control::Kick},
    {SDL_CONTROLLER_BUTTON_X, Control::Power},
    {SDL_CONTROLLER_BUTTON_Y, Control::Jump},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Control::Block},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Control::Block},
    {SDL_CONTROLLER_BUTTON_START, Control::Pause},
};

constexpr int kStickDeadZone = 12000;
// Part of a holder's identity: button A and the stick's x axis are both code 0 on one device, and
// only the kind tells them apart.
enum HolderKind { kKey, kButton, kStick };

}  // namespace

const KeyMap& defaultKeyMap() {
    static const KeyMap keys = [] {
        KeyMap k;
        auto set = [&](Control c, std::vector<SDL_Keycode> v) { k[size_t(c)] = std::move(v); };
        set(Control::Left, {SDLK_LEFT, SDLK_a});
        set(Control::Right, {SDLK_RIGHT, SDLK_d});
        set(Control::Up, {SDLK_UP, SDLK_w});
        set(Control::Down, {SDLK_DOWN, SDLK_s});
        set(Control::Punch, {SDLK_j, SDLK_z});
        set(Control::Kick, {SDLK_k, SDLK_x});
        set(Control::Power, {SDLK_l, SDLK_c});
        set(Control::Jump, {SDLK_SPACE});
        set(Control::Block, {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_b});
        set(Control::Pause, {SDLK_p});
        return k;
    }();
    return keys;
}

int stickDirection(int value) { return value < -kStickDeadZone ? -1 : value > kStickDeadZone ? 1 : 0; }

// A key listed under two controls presses the one that comes first in kAllControls.
std::optional<Control> KeyControls::controlForKey(SDL_Keycode key) const {
    for (Control c : game::kAllControls) {
        const auto& keys = _keys[size_t(c)];
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) return c;
    }
    return std::nullopt;
}

std::optional<Control> KeyControls::controlForButton(Uint8 button) {
    for (const auto& b : kButtons)
        if (b.button == button) return b.control;
    return std::nullopt;
}

void KeyControls::press(Control control, Holder by) {
    auto& holders = _holders[control];
    // The same input must not count twice, or one release would leave the control held.
    if (std::find(holders.begin(), holders.end(), by) != holders.end()) return;
    holders.push_back(by);
    if (holders.size() > 1) return;  // already held by another key
    engine::Vec2 where;
    if (!game::controlPoint(control, &where)) {
        // A holder left here would make the next press look already held, and it would never look
        // for the point again.
        holders.clear();  // nothing to press on this screen: the key holds nothing
        return;
    }
    // The id and point are kept so that `release` ends this same touch where it began, even if the
    // control has moved since.
    Held h{_nextId++, where.x, where.y};
    if (_nextId > kLastId) _nextId = kFirstId;
    _held[control] = h;
    _lastPress = where;
    _touches.touch(engine::TouchPhase::Began, h.id, h.x, h.y);
}

// A holder that is not on the list is ignored, as when a key comes up after `releaseAll` or after
// a press that found no point.
void KeyControls::release(Control control, Holder by) {
    auto count = _holders.find(control);
    if (count == _holders.end()) return;
    auto& holders = count->second;
    auto it = std::find(holders.begin(), holders.end(), by);
    if (it == holders.end()) return;
    holders.erase(it);
    if (!holders.empty()) return;
    auto held = _held.find(control);
    if (held == _held.end()) return;
    _touches.touch(engine::TouchPhase::Ended, held->second.id, held->second.x, held->second.y);
    _held.erase(held);
}

// Clearing `_sticks` lets a stick that is still pushed press again at its next motion event. A key
// still down needs a fresh press, since `handle` ignores repeats.
void KeyControls::releaseAll() {
    for (auto& [control, h] : _held) _touches.touch(engine::TouchPhase::Ended, h.id, h.x, h.y);
    _held.clear();
    _holders.clear();
    _sticks.clear();
}

void KeyControls::releaseController(SDL_JoystickID which) {
    for (Control c : game::kAllControls) {
        auto it = _holders.find(c);
        if (it == _holders.end()) continue;
        // Copied first, because `release` erases from the list being walked. Keys carry device 0,
        // which a controller may have too, so the kind is tested as well.
        std::vector<Holder> of;
        for (const Holder& h : it->second)
            if (h.kind != kKey && h.device == which) of.push_back(h);
        for (const Holder& h : of) release(c, h);
    }
    _sticks.erase(which);
}

bool KeyControls::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            auto control = controlForKey(e.key.keysym.sym);
            if (!control) return false;
            if (e.key.repeat) return true;
            Holder by{kKey, 0, int(e.key.keysym.sym)};
            if (e.type == SDL_KEYDOWN) press(*control, by);
            else release(*control, by);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto control = controlForButton(e.cbutton.button);
            if (!control) return false;
            Holder by{kButton, int(e.cbutton.which), int(e.cbutton.button)};
            if (e.type == SDL_CONTROLLERBUTTONDOWN) press(*control, by);
            else release(*control, by);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // The left stick works as the arrows: one direction per axis past the dead zone.
            Stick& stick = _sticks[e.caxis.which];
            // Both directions of an axis share one Holder. The old direction is lifted before the
            // new one is pressed: x going from -20000 to 20000 releases Left, then presses Right,
            // while 15000 to 20000 does nothing.
            auto update = [&](int& state, int value, Control negative, Control positive) {
                int next = stickDirection(value);
                if (next == state) return;
                Holder by{kStick, int(e.caxis.which), int(e.caxis.axis)};
                if (state != 0) release(state < 0 ? negative : positive, by);
                state = next;
                if (state != 0) press(state < 0 ? negative : positive, by);
            };
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                update(stick.x, e.caxis.value, Control::Left, Control::Right);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                update(stick.y, e.caxis.value, Control::Up, Control::Down);
            else return false;
            return true;
        }
        default: return false;
    }
}

}  // namespace app
