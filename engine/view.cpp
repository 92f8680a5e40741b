/*
 * Converts between window pixels and design coordinates. getViewport works out the rectangle the
 * design area fills, and both conversions, the touch size and the safe area scale by it. It is
 * computed on each call, so a new frame size or letterbox setting takes effect at once.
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
    // Sizes of zero or less keep the previous one, since the conversions divide by these values.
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
    // The smaller ratio fits both axes: a 1136x640 design in a 2272x1600 window scales by 2 to
    // 2272x1280, leaving bars of 160 pixels above and below.
    const float scale = std::min(_frame.width / _design.width, _frame.height / _design.height);
    const float w = _design.width * scale, h = _design.height * scale;
    return {(_frame.width - w) / 2, (_frame.height - h) / 2, w, h};
}

Vec2 View::convertToDesign(float px, float py) const {
    const Rect v = getViewport();
    return {(px - v.origin.x) * _design.width / v.size.width,
            _design.height - (py - v.origin.y) * _design.height / v.size.height};
}

Size View::getMinimumTouchSize() const {
    const Rect v = getViewport();
    return {_minTouchPixels * _design.width / v.size.width, _minTouchPixels * _design.height / v.size.height};
}

Rect View::getSafeArea() const {
    // Pixel y runs down, so the bottom inset gives the low design corner. An inset that lies
    // within a letterbox bar converts to a point outside the design area, hence the clamping
    // below.
    const Vec2 low = convertToDesign(_safe.left, _frame.height - _safe.bottom);
    const Vec2 high = convertToDesign(_frame.width - _safe.right, _safe.top);
    const float x0 = std::max(0.0f, low.x), y0 = std::max(0.0f, low.y);
    const float x1 = std::min(_design.width, high.x), y1 = std::min(_design.height, high.y);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Vec2 View::convertToWindow(const Vec2& d) const {
    const Rect v = getViewport();
    return {v.origin.x + d.x * v.size.width / _design.width,
            v.origin.y + (_design.height - d.y) * v.size.height / _design.height};
}

}  // namespace engine
