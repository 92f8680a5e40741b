// A combatant's body: the seven-sided outline its physics body is made of, from the sprite's
// box, and the questions asked of it (is a point inside, how far outside a point lies, how far
// apart two outlines are, how far one would come down onto the other).
// Header-only, so that the asset generator and the tests measure the art against the very
// outline the fight uses.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/geometry.h"

namespace game {

using BodyOutline = std::array<engine::Vec2, 7>;

// The outline of a w x h box around `centre`, counter-clockwise from the top: widest (0.8 w)
// at mid-height, half as wide at the feet, a point at the head.
constexpr BodyOutline bodyOutline(float w, float h, engine::Vec2 centre = {}) {
    return {engine::Vec2{0, h / 2} + centre,          engine::Vec2{-0.35f * w, h / 3} + centre,
            engine::Vec2{-0.4f * w, 0} + centre,      engine::Vec2{-0.25f * w, -h / 2} + centre,
            engine::Vec2{0.25f * w, -h / 2} + centre, engine::Vec2{0.4f * w, 0} + centre,
            engine::Vec2{0.35f * w, h / 3} + centre};
}

// Whether p lies inside the outline (its edge counts as inside).
inline bool outlineContains(const BodyOutline& o, engine::Vec2 p) {
    for (size_t i = 0; i < o.size(); ++i) {
        const engine::Vec2 a = o[i], b = o[(i + 1) % o.size()];
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) return false;
    }
    return true;
}

// How far p lies from the outline's edge (0 inside): the generator keeps every hit-box point
// this far out of its fighter's body.
inline float outlineDistance(const BodyOutline& o, engine::Vec2 p) {
    if (outlineContains(o, p)) return 0;
    float best = INFINITY;
    for (size_t i = 0; i < o.size(); ++i) {
        const engine::Vec2 a = o[i], ab = o[(i + 1) % o.size()] - a, ap = p - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0;
        best = std::min(best, (ap - ab * t).length());
    }
    return best;
}

// The gap between two outlines (0 where they touch or overlap).
inline float outlineGap(const BodyOutline& a, const BodyOutline& b) {
    float best = INFINITY;
    for (const engine::Vec2& p : a) best = std::min(best, outlineDistance(b, p));
    for (const engine::Vec2& p : b) best = std::min(best, outlineDistance(a, p));
    return best;
}

// The outline's lowest and highest y on the vertical line at x (false when x is outside it).
inline bool outlineSpanAt(const BodyOutline& o, float x, float& low, float& high) {
    low = INFINITY, high = -INFINITY;
    for (size_t i = 0; i < o.size(); ++i) {
        const engine::Vec2 a = o[i], b = o[(i + 1) % o.size()];
        if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) continue;
        const float y = a.x == b.x ? std::min(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        const float y2 = a.x == b.x ? std::max(a.y, b.y) : y;
        low = std::min(low, y), high = std::max(high, y2);
    }
    return low <= high;
}

// How far `top` would have to come straight down to rest on `below` (negative: they overlap
// by that much); infinite where no vertical line crosses both. Both boundaries are straight
// between the vertices' x, so the closest place is at one of them.
inline float outlineDropOnto(const BodyOutline& top, const BodyOutline& below) {
    float best = INFINITY;
    auto at = [&](float x) {
        float tl, th, bl, bh;
        if (outlineSpanAt(top, x, tl, th) && outlineSpanAt(below, x, bl, bh)) best = std::min(best, tl - bh);
    };
    for (const engine::Vec2& p : top) at(p.x);
    for (const engine::Vec2& p : below) at(p.x);
    return best;
}

}  // namespace game
