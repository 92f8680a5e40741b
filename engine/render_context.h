// What drawing code may ask of the renderer. The media layer provides the implementation.
#pragma once

#include "engine/geometry.h"

namespace engine {

struct RenderContext {
    virtual ~RenderContext() = default;
    // A solid rectangle given in node coordinates, transformed by `world`.
    virtual void fillRect(const AffineTransform& world, const Rect& rect, Color4B color) = 0;
};

}  // namespace engine
