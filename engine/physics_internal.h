// What the physics sources share: Chipmunk2D and conversions. Not for game code.
#pragma once

#include <chipmunk.h>
#include <chipmunk_unsafe.h>

#include <cmath>
#include <cstdint>

#include "engine/geometry.h"
#include "engine/node.h"

namespace engine::physics_detail {

inline constexpr double kPi = 3.14159265358979323846;

inline cpVect toCp(Vec2 v) { return cpv(v.x, v.y); }
inline Vec2 fromCp(cpVect v) { return {float(v.x), float(v.y)}; }
inline bool isFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Shapes of non-dynamic bodies share this group, so that Chipmunk never pairs two of them
// (neither could move the other).
inline constexpr cpGroup kNonDynamicGroup = cpGroup(0x5717);

// Sum of the transform versions of a node's ancestors below the scene: it goes up whenever
// any of them moves, turns or scales. The scene's own transform (transitions play with it)
// is not part of the world.
inline uint64_t ancestorVersion(const Node* node) {
    uint64_t v = 0;
    for (const Node* p = node->getParent(); p && p->getParent(); p = p->getParent()) v += p->getTransformVersion();
    return v;
}

// The parent's transform into the scene's coordinates (the scene's own left out).
inline AffineTransform parentToScene(const Node* node) {
    AffineTransform t;
    for (const Node* p = node->getParent(); p && p->getParent(); p = p->getParent())
        t = p->getNodeToParentTransform() * t;
    return t;
}

}  // namespace engine::physics_detail
