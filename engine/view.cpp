/*
 * Maps between window pixels and design coordinates, both ways through getViewport(), so input and
 * drawing agree with or without the letterbox.
 */
#include "engine/view.h"

#include <algorithm>

namespace engine {

View* View::create(const std::string& title) { return engine::create<View>(title); }

bool View::init(const std::string& title) {
    _title = title;
    return true;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Sizes that are not positive are ignored, keeping the divisions below away from zero.
    if (width <= 0 || height <= 0) return;
    _design = {width, height};
    _policy = policy;
}

void View::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) return;
    _frame = {width, height};
}

Rect View::getViewport() const {
    if (!_letterbox) return {0, 0, _frame.width, _frame.height};
    // The tighter axis sets the scale: a 1136x640 design in a 2272x1480 window gets 2, not 2.3125,
    // giving 2272x1280 with bars 100 pixels high.
    const float scale = std::min(_frame.width / _design.width, _frame.height / _design.height);
    const float w = _design.width * scale, h = _design.height * scale;
    return {(_frame.width - w) / 2, (_frame.height - h) / 2, w, h};
}

Vec2 View::convertToDesign(float px, float py) const {
    const Rect v = getViewport();
    return {(px - v.origin.x) * _design.width / v.size.width,
            _design.height - (py - v.origin.y) * _design.height / v.size.height};
}

Vec2 View::convertToWindow(const Vec2& d) const {
    const Rect v = getViewport();
    return {v.origin.x + d.x * v.size.width / _design.width,
            v.origin.y + (_design.height - d.y) * v.size.height / _design.height};
}

}  // namespace engine
