#include "engine/view.h"

namespace engine {

View* View::create(const std::string& title) { return engine::create<View>(title); }

bool View::init(const std::string& title) {
    _title = title;
    return true;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    _design = {width, height};
    _policy = policy;
}

void View::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) return;
    _frame = {width, height};
}

Vec2 View::convertToDesign(float px, float py) const {
    return {px * _design.width / _frame.width, _design.height - py * _design.height / _frame.height};
}

Vec2 View::convertToWindow(const Vec2& d) const {
    return {d.x * _frame.width / _design.width, (_design.height - d.y) * _frame.height / _design.height};
}

}  // namespace engine
