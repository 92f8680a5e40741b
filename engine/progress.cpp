/*
 * Draws a rectangular part of a sprite as a gauge and animates how much of it shows. The setters
 * clamp their input, so getShownRect needs no range checks; draw cuts the sprite's quad to that
 * rectangle and submits a single quad. The gauge holds its own reference to the sprite, and
 * ProgressTo moves the percentage through setPercentage.
 */
#include "engine/progress.h"

#include <algorithm>

#include "engine/sprite.h"

namespace engine {

bool ProgressTimer::init(Sprite* sprite) {
    _anchorPoint = {0.5f, 0.5f};
    setSprite(sprite);
    return true;
}

ProgressTimer::~ProgressTimer() {
    if (_sprite) _sprite->release();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    // Retained first, so that setting the same sprite again cannot destroy it when the gauge holds
    // its last reference.
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
    setContentSize(_sprite ? _sprite->getContentSize() : Size());
}

void ProgressTimer::setMidpoint(const Vec2& m) {
    _midpoint = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)};
}
void ProgressTimer::setBarChangeRate(const Vec2& r) {
    _rate = {std::clamp(r.x, 0.0f, 1.0f), std::clamp(r.y, 0.0f, 1.0f)};
}
void ProgressTimer::setPercentage(float p) { _percentage = std::clamp(p, 0.0f, 100.0f); }

Rect ProgressTimer::getShownRect() const {
    // At 25 percent with rate (1, 0), midpoint (1, 0) and size 200 x 20: ax = 0.25, ay = 1 and x0
    // = 0.75, giving x = 150, width 50 and the full height.
    const float p = _percentage / 100;
    const float ax = (1 - _rate.x) + _rate.x * p, ay = (1 - _rate.y) + _rate.y * p;
    const float x0 = _midpoint.x * (1 - ax), y0 = _midpoint.y * (1 - ay);
    const float w = _contentSize.width, h = _contentSize.height;
    return {x0 * w, y0 * h, ax * w, ay * h};
}

void ProgressTimer::draw(RenderContext& ctx, const AffineTransform& world, float opacity, Color3B color) {
    if (!_sprite || opacity <= 0) return;
    Rect shown = getShownRect();
    if (shown.size.width <= 0 || shown.size.height <= 0) return;
    QuadCorners q;
    if (!_sprite->localQuad(q)) return;
    // Cut the sprite's quad to the shown part: positions and texture coordinates are
    // interpolated alike between the quad's corners (bl, br, tl, tr).
    const float qx0 = q.pos[0].x, qx1 = q.pos[1].x, qy0 = q.pos[0].y, qy1 = q.pos[2].y;
    const float cx0 = std::max(qx0, shown.getMinX()), cx1 = std::min(qx1, shown.getMaxX());
    const float cy0 = std::max(qy0, shown.getMinY()), cy1 = std::min(qy1, shown.getMaxY());
    // Past this test the sprite's quad has a width and height above zero, so uvAt cannot divide by
    // zero.
    if (cx1 <= cx0 || cy1 <= cy0) return;
    auto lerp = [](Vec2 a, Vec2 b, float t) { return a + (b - a) * t; };
    auto uvAt = [&](float x, float y) {
        float fx = (x - qx0) / (qx1 - qx0), fy = (y - qy0) / (qy1 - qy0);
        return lerp(lerp(q.uv[0], q.uv[1], fx), lerp(q.uv[2], q.uv[3], fx), fy);
    };
    QuadCorners cut;
    const float xs[4] = {cx0, cx1, cx0, cx1}, ys[4] = {cy0, cy0, cy1, cy1};
    for (int i = 0; i < 4; ++i) {
        cut.pos[i] = {xs[i], ys[i]};
        cut.uv[i] = uvAt(xs[i], ys[i]);
    }
    Color3B own = _sprite->getColor();
    Color3B tint{uint8_t(color.r * own.r / 255), uint8_t(color.g * own.g / 255), uint8_t(color.b * own.b / 255)};
    float alpha = opacity * (_sprite->getOpacity() / 255.0f);
    QuadVertex v[4];
    transformQuad(cut, world, {tint.r, tint.g, tint.b, uint8_t(alpha * 255 + 0.5f)}, v);
    ctx.drawQuads(_sprite->getTexture(), v, 1, BlendMode::Alpha);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, not at creation, so the move begins from whatever percentage the gauge
    // has by then.
    if (auto* g = dynamic_cast<ProgressTimer*>(target)) _from = g->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* g = dynamic_cast<ProgressTimer*>(_target)) g->setPercentage(_from + (_to - _from) * t);
}

}  // namespace engine
