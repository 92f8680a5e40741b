#include "app/sdl_input.h"

#include "app/runner.h"
#include "engine/view.h"

namespace app {

SdlInput::SdlInput(Runner& runner, engine::View* view, float windowWidth, float windowHeight)
    : _runner(runner), _view(view), _keys(runner), _windowWidth(windowWidth), _windowHeight(windowHeight) {}

SdlInput::~SdlInput() {
    for (SDL_GameController* c : _controllers) SDL_GameControllerClose(c);
}

engine::Vec2 SdlInput::toDesign(float px, float py) const {
    return _view ? _view->convertToDesign(px, py) : engine::Vec2{px, 640 - py};
}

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
    int id = kFingerTouchBase + int(f.fingerId % kFingerTouchCount);
    auto phase = type == SDL_FINGERDOWN ? engine::TouchPhase::Began
                 : type == SDL_FINGERUP ? engine::TouchPhase::Ended
                                        : engine::TouchPhase::Moved;
    _runner.touch(phase, id, p.x, p.y);
}

void SdlInput::background() {
    _keys.releaseAll();
    _runner.background();
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (_view) _view->setFrameSize(float(e.window.data1), float(e.window.data2));
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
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
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !_mouseDown) {
                _mouseDown = true;
                auto p = toDesign(float(e.button.x), float(e.button.y));
                _runner.touch(engine::TouchPhase::Began, kMouseTouchId, p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (_mouseDown) {
                auto p = toDesign(float(e.motion.x), float(e.motion.y));
                _runner.touch(engine::TouchPhase::Moved, kMouseTouchId, p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                _mouseDown = false;
                auto p = toDesign(float(e.button.x), float(e.button.y));
                _runner.touch(engine::TouchPhase::Ended, kMouseTouchId, p.x, p.y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: finger(e.tfinger, e.type); break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                _runner.back();
                break;
            }
            _keys.handle(e);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) _controllers.push_back(c);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
                _runner.back();
                break;
            }
            _keys.handle(e);
            break;
        default: _keys.handle(e); break;
    }
    return true;
}

}  // namespace app
