// The trace's "tree" event: what the running scene shows, node by node.
#include <string>

#include "engine/animation.h"
#include "engine/frame_services.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "engine/trace.h"
#include "engine/transition.h"

namespace engine::trace {

namespace {

// A JSON array of one quoted name, or an empty one.
std::string oneName(Scene* scene) {
    std::string out = "[";
    if (scene) out += escape(sceneLayerName(scene));
    return out += ']';
}

// The image file or the sprite-frame name a sprite shows; empty when it shows nothing.
std::string pictureOf(const Sprite& sprite) {
    // A frame without a name doesn't settle it: the texture's path is told instead, so a sprite
    // with a nameless frame still shows where its picture comes from.
    if (SpriteFrame* frame = sprite.getSpriteFrame(); frame && !frame->getName().empty()) return frame->getName();
    if (Texture2D* texture = sprite.getTexture()) return texture->getPath();
    return {};
}

// Animation keys (strings) and action tags (numbers) of what the node runs.
std::string runningOf(const Node& node) {
    std::string out = "[";
    auto item = [&out](const std::string& json) {
        // Longer than the opening bracket means an item is already in, so a comma is due.
        if (out.size() > 1) out += ',';
        out += json;
    };
    auto* cache = AnimationCache::getInstance();
    for (const Action* action : node.getRunningActions()) {
        // An action marked stopped can still be in the node's list; it no longer counts as
        // running.
        if (action->isStoppedInternal()) continue;
        if (action->getTag() != Action::INVALID_TAG) item(std::to_string(action->getTag()));
        // Only the outermost action's tag is told, but the animation may sit deeper, so the walk
        // follows the running inner actions down to the first Animate. It ends there even if the
        // cache has no key for it, so one action gives at most a tag and a key: tag 7 around an
        // animation keyed "walk" gives 7,"walk".
        for (const Action* a = action; a; a = a->getRunningInner()) {
            auto* animate = dynamic_cast<const Animate*>(a);
            if (!animate) continue;
            const std::string& key = cache->keyOf(animate->getAnimation());
            if (!key.empty()) item(escape(key));
            break;
        }
    }
    return out + "]";
}

// Appends the node's object to `out` and recurses into the children, handing down the accumulated
// transform and visibility.
void describe(std::string& out, const Node& node, const AffineTransform& parentToScene, bool parentVisible) {
    // Must come before the children are walked below, or they could be listed out of drawing
    // order.
    node.sortChildrenIfNeeded();
    // What is drawn: the orbit turn of a spinning picture included.
    const AffineTransform toScene = parentToScene * node.getNodeToParentTransform() * node.getOrbitViewTransform();
    const Size size = node.getContentSize();
    // Visibility as it takes effect: a node whose own flag is on is told as false under a hidden
    // parent. Hidden nodes and their children are still listed.
    const bool visible = parentVisible && node.isVisible();
    Fields f;
    f.add("class", node.getClassName());
    f.add("tag", node.getTag());
    f.add("z", node.getLocalZOrder());
    f.add("x", node.getPositionX());
    f.add("y", node.getPositionY());
    f.addRaw("world", box(toScene.applyRect({0, 0, size.width, size.height})));
    // A touch zone is in the parent's coordinates, as the bounding box is.
    if (node.hasTouchMargins()) f.addRaw("zone", box(parentToScene.applyRect(node.getTouchZone())));
    f.add("visible", visible);
    f.add("opacity", int(node.getOpacity()));
    auto* sprite = dynamic_cast<const Sprite*>(&node);
    f.add("flipped", sprite && sprite->isFlippedX());
    f.add("scaleX", node.getScaleX());
    f.add("scaleY", node.getScaleY());
    f.add("rotation", node.getRotation());
    if (node.isOrbiting()) {
        std::string orbit = "[";
        orbit += number(node.getOrbitAngleX());
        orbit += ',';
        orbit += number(node.getOrbitAngleZ());
        f.addRaw("orbit", orbit += ']');
    }
    // A progress bar's picture is that of the sprite it holds, which may be null; then no picture
    // is told.
    const Sprite* shown = sprite;
    if (auto* bar = dynamic_cast<const ProgressTimer*>(&node)) {
        shown = bar->getSprite();
        f.add("percentage", bar->getPercentage());
    }
    if (shown) {
        std::string picture = pictureOf(*shown);
        if (!picture.empty()) f.add("picture", picture);
    }
    if (auto* label = dynamic_cast<const Label*>(&node)) f.add("text", label->getString());
    if (auto* item = dynamic_cast<const MenuItem*>(&node)) f.add("enabled", item->isEnabled());
    if (auto* menu = dynamic_cast<const Menu*>(&node)) f.add("enabled", menu->isEnabled());
    f.addRaw("running", runningOf(node));
    out += '{';
    out += f.body();
    // Fields holds one flat object, so the children go straight into `out` after its body, inside
    // the braces written here.
    out += ",\"children\":[";
    bool first = true;
    for (const Node* child : node.getChildren()) {
        if (!first) out += ',';
        first = false;
        describe(out, *child, toScene, visible);
    }
    out += "]}";
}

}  // namespace

std::string describeTree(const Node& root) {
    std::string out;
    // Visibility starts as true: a hidden ancestor of `root` has no effect on what is told.
    describe(out, root, AffineTransform::identity(), true);
    return out;
}

void emitTree() {
    // `emit` checks for a sink too, but only after the whole tree would have been described.
    if (!enabled()) return;
    Scene* running = frameServices().getRunningScene();
    Fields f;
    f.add("scene", frameServices().getRunningSceneName());
    std::string nodes = "[";
    if (running && running->isTransition()) {
        // The cast is unchecked and relies on isTransition() being true for TransitionScene
        // objects only.
        auto* transition = static_cast<TransitionScene*>(running);
        f.add("transition", transition->kind());
        f.add("progress", transition->getProgress());
        Scene* drawn = transition->drawnScene();
        f.addRaw("drawn", oneName(drawn));
        if (drawn) nodes += describeTree(*drawn);
    } else {
        // Raw, because `add` would write the quoted string "null" rather than a JSON null.
        f.addRaw("transition", "null");
        f.addRaw("drawn", oneName(running));
        if (running) nodes += describeTree(*running);
    }
    nodes += ']';
    f.addRaw("nodes", nodes);
    emit("tree", f);
}

}  // namespace engine::trace
