// What drawing code may ask of the renderer. Everything is given in design coordinates
// (1136 x 640, origin bottom-left, y up); the renderer maps them to its output.
#pragma once

#include <cstddef>

#include "engine/geometry.h"

namespace engine {

class Texture2D;

// One corner of a textured quad: position in design coordinates, texture coordinates in
// 0..1 (origin top-left of the texture) and the colour the texel is multiplied by (straight
// alpha: a = opacity).
struct QuadVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    Color4B color;
};

// A quad before its node's transform: corners in node coordinates and their texture
// coordinates, in the order bottom-left, bottom-right, top-left, top-right.
struct QuadCorners {
    Vec2 pos[4];
    Vec2 uv[4];
};

// The corners of `q` moved into design coordinates by `world`.
inline void transformQuad(const QuadCorners& q, const AffineTransform& world, Color4B color, QuadVertex out[4]) {
    for (int i = 0; i < 4; ++i) {
        Vec2 p = world.apply(q.pos[i]);
        out[i] = {p.x, p.y, q.uv[i].x, q.uv[i].y, color};
    }
}

// How a quad's colour meets what is already drawn.
enum class BlendMode : unsigned char {
    Alpha,     // src * a + dst * (1 - a): ordinary pictures
    Additive,  // src * a + dst: glowing particles
};

struct RenderContext {
    virtual ~RenderContext() = default;
    // A solid rectangle given in node coordinates, transformed by `world`.
    virtual void fillRect(const AffineTransform& world, const Rect& rect, Color4B color) = 0;
    // Quads of one texture; four corners each, in the order bottom-left, bottom-right,
    // top-left, top-right of the picture. Consecutive calls with the same texture and blend
    // are drawn as one batch.
    virtual void drawQuads(Texture2D* /*texture*/, const QuadVertex* /*vertices*/, size_t /*quadCount*/,
                           BlendMode /*blend*/ = BlendMode::Alpha) {}
    // A one-pixel line between two points in design coordinates (physics debug drawing).
    virtual void drawSegment(const Vec2& /*a*/, const Vec2& /*b*/, Color4B /*color*/) {}
};

}  // namespace engine
