#include "app/keys.h"

#include "app/runner.h"
#include "game/hud/controls.h"

namespace app {

namespace {

struct KeyBinding {
    SDL_Keycode key;
    const char* control;
};

// Arrows or WASD walk, crouch and jump; J K L punch, kick and throw; space jumps; shift blocks.
constexpr KeyBinding kKeys[] = {
    {SDLK_LEFT, "left"},   {SDLK_a, "left"},      {SDLK_RIGHT, "right"}, {SDLK_d, "right"},
    {SDLK_UP, "up"},       {SDLK_w, "up"},        {SDLK_DOWN, "down"},   {SDLK_s, "down"},
    {SDLK_j, "punch"},     {SDLK_z, "punch"},     {SDLK_k, "kick"},      {SDLK_x, "kick"},
    {SDLK_l, "power"},     {SDLK_c, "power"},     {SDLK_SPACE, "jump"},  {SDLK_LSHIFT, "block"},
    {SDLK_RSHIFT, "block"}, {SDLK_b, "block"},    {SDLK_p, "pause"},
};

struct ButtonBinding {
    Uint8 button;
    const char* control;
};

constexpr ButtonBinding kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "left"}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "right"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "up"},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "down"},
    {SDL_CONTROLLER_BUTTON_A, "punch"},        {SDL_CONTROLLER_BUTTON_B, "kick"},
    {SDL_CONTROLLER_BUTTON_X, "power"},        {SDL_CONTROLLER_BUTTON_Y, "jump"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "block"}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "block"},
    {SDL_CONTROLLER_BUTTON_START, "pause"},
};

constexpr int kStickDeadZone = 12000;

}  // namespace

const char* KeyControls::controlForKey(SDL_Keycode key) {
    for (const auto& b : kKeys)
        if (b.key == key) return b.control;
    return nullptr;
}

const char* KeyControls::controlForButton(Uint8 button) {
    for (const auto& b : kButtons)
        if (b.button == button) return b.control;
    return nullptr;
}

void KeyControls::press(const std::string& control) {
    if (_holders[control]++ > 0) return;  // already held by another key
    engine::Vec2 where;
    if (!game::controlPoint(control, &where)) return;
    Held h{_nextId++, where.x, where.y};
    if (_nextId > kLastId) _nextId = kFirstId;
    _held[control] = h;
    _runner.touch(engine::TouchPhase::Began, h.id, h.x, h.y);
}

void KeyControls::release(const std::string& control) {
    auto count = _holders.find(control);
    if (count == _holders.end() || count->second == 0) return;
    if (--count->second > 0) return;
    auto it = _held.find(control);
    if (it == _held.end()) return;
    _runner.touch(engine::TouchPhase::Ended, it->second.id, it->second.x, it->second.y);
    _held.erase(it);
}

void KeyControls::releaseAll() {
    for (auto& [control, h] : _held) _runner.touch(engine::TouchPhase::Ended, h.id, h.x, h.y);
    _held.clear();
    _holders.clear();
    _stickX = _stickY = 0;
}

bool KeyControls::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const char* control = controlForKey(e.key.keysym.sym);
            if (!control) return false;
            if (e.key.repeat) return true;
            if (e.type == SDL_KEYDOWN)
                press(control);
            else
                release(control);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* control = controlForButton(e.cbutton.button);
            if (!control) return false;
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                press(control);
            else
                release(control);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // The left stick works as the arrows: one direction per axis past the dead zone.
            auto update = [this](int& state, int value, const char* negative, const char* positive) {
                int next = value < -kStickDeadZone ? -1 : value > kStickDeadZone ? 1 : 0;
                if (next == state) return;
                if (state != 0) release(state < 0 ? negative : positive);
                state = next;
                if (state != 0) press(state < 0 ? negative : positive);
            };
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) update(_stickX, e.caxis.value, "left", "right");
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) update(_stickY, e.caxis.value, "up", "down");
            else return false;
            return true;
        }
        default: return false;
    }
}

}  // namespace app
