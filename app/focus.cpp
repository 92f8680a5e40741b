#include "app/focus.h"

#include <cmath>
#include <limits>

#include "app/runner.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/render_context.h"
#include "game/hud/controls.h"

namespace app {

namespace {

// The item's box in design coordinates: the box of its four corners (items do not turn while
// they take touches, but a spinning one would still be framed).
engine::Rect worldBox(engine::MenuItem* item) {
    const engine::Rect box = item->getBoundingBox();
    engine::Node* parent = item->getParent();
    const engine::Vec2 corners[4] = {{box.getMinX(), box.getMinY()},
                                     {box.getMaxX(), box.getMinY()},
                                     {box.getMinX(), box.getMaxY()},
                                     {box.getMaxX(), box.getMaxY()}};
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (engine::Vec2 c : corners) {
        engine::Vec2 p = parent ? parent->convertToWorldSpace(c) : c;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

const FocusCursor::Item* nearest(const std::vector<FocusCursor::Item>& items, engine::Vec2 to) {
    const FocusCursor::Item* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& i : items) {
        float d = distance(i.centre(), to);
        if (d < bestDistance) best = &i, bestDistance = d;
    }
    return best;
}

}  // namespace

std::vector<FocusCursor::Item> FocusCursor::items() {
    std::vector<Item> out;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return out;
    auto walk = [&](auto&& self, engine::Node* n) -> void {
        n->sortChildrenIfNeeded();
        if (auto* menu = dynamic_cast<engine::Menu*>(n)) {
            for (engine::MenuItem* item : menu->itemsTakingTouches()) out.push_back({item, worldBox(item)});
            return;
        }
        for (engine::Node* c : n->getChildren()) self(self, c);
    };
    walk(walk, scene);
    return out;
}

const FocusCursor::Item* FocusCursor::update(std::vector<Item>& now) {
    now = items();
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene != _scene) {
        // A new screen: the focus starts afresh (during a transition nothing takes touches, so
        // the new screen is known once it runs).
        if (now.empty()) return nullptr;
        _scene = scene;
        _focus = nullptr;
        _lastCentre.reset();
        _lastSize.reset();
        _pressedAt.reset();
    }
    if (now.empty()) return nullptr;
    for (const Item& i : now)
        if (i.item == _focus) {
            _lastCentre = i.centre();
            _lastSize = i.box.size;
            return &i;
        }
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 from = _lastCentre  ? *_lastCentre
                              : _pressedAt ? *_pressedAt
                                           : engine::Vec2(size.width / 2, size.height / 2);
    // The focused item went (a fighter picked): the nearest one like it, if there is one (the
    // next fighter, not the back button that happens to be nearer).
    std::vector<Item> alike;
    if (_lastCentre && _lastSize)
        for (const Item& i : now)
            if (std::fabs(i.box.size.width - _lastSize->width) < 2 &&
                std::fabs(i.box.size.height - _lastSize->height) < 2)
                alike.push_back(i);
    const Item* start = alike.empty() ? nearest(now, from) : nearest(alike, from);
    if (!alike.empty())
        for (const Item& i : now)
            if (i.item == start->item) start = &i;  // the one in `now`, which outlives `alike`
    _focus = start->item;
    _lastCentre = start->centre();
    _lastSize = start->box.size;
    return start;
}

void FocusCursor::pressedAt(engine::Vec2 where) {
    std::vector<Item> now;
    update(now);
    _pressedAt = where;
    // A control pressed by a key or a button: the player plays by them, so the pause menu
    // opens with the highlight on show, taking it up from the pause button.
    _visible = true;
    _focus = nullptr;
    _lastCentre.reset();
}

void FocusCursor::move(Direction d) {
    std::vector<Item> now;
    const Item* current = update(now);
    if (!current) return;
    if (!_visible) {
        _visible = true;
        return;
    }
    const engine::Vec2 axis = d == Direction::Left    ? engine::Vec2(-1, 0)
                              : d == Direction::Right ? engine::Vec2(1, 0)
                              : d == Direction::Up    ? engine::Vec2(0, 1)
                                                      : engine::Vec2(0, -1);
    const engine::Vec2 from = current->centre();
    const Item* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Item& i : now) {
        if (i.item == current->item) continue;
        const engine::Vec2 d2 = i.centre() - from;
        const float along = d2.x * axis.x + d2.y * axis.y;
        const float across = std::fabs(d2.x * axis.y - d2.y * axis.x);
        // Ahead, and within a wide cone; the sideways distance counts double, so the item
        // straight ahead wins over a nearer one off to the side.
        if (along <= 0.5f || across > 2 * along) continue;
        const float score = along + 2 * across;
        if (score < bestScore) best = &i, bestScore = score;
    }
    if (!best) return;
    _focus = best->item;
    _lastCentre = best->centre();
    _lastSize = best->box.size;
}

bool FocusCursor::activate() {
    std::vector<Item> now;
    const Item* current = update(now);
    if (!current) return false;
    if (!_visible) {
        _visible = true;
        return true;
    }
    const engine::Vec2 c = current->centre();
    _runner.tap(c.x, c.y);
    return true;
}

std::optional<engine::Rect> FocusCursor::highlight() {
    if (!_visible || game::fightTakesControls()) return std::nullopt;
    std::vector<Item> now;
    const Item* current = update(now);
    if (!current) return std::nullopt;
    return current->box;
}

engine::Rect FocusCursor::boxOf(engine::MenuItem* item) { return worldBox(item); }

void FocusCursor::draw(engine::RenderContext& ctx) {
    if (auto box = highlight()) drawFrame(ctx, *box);
}

void FocusCursor::drawFrame(engine::RenderContext& ctx, const engine::Rect& box) {
    // A bright frame a little outside the item, over a dark one, so it shows on any picture.
    const engine::AffineTransform identity = engine::AffineTransform::identity();
    auto frame = [&](float grow, float thick, engine::Color4B colour) {
        const float x0 = box.getMinX() - grow, y0 = box.getMinY() - grow;
        const float x1 = box.getMaxX() + grow, y1 = box.getMaxY() + grow;
        ctx.fillRect(identity, {x0, y0, x1 - x0, thick}, colour);
        ctx.fillRect(identity, {x0, y1 - thick, x1 - x0, thick}, colour);
        ctx.fillRect(identity, {x0, y0 + thick, thick, y1 - y0 - 2 * thick}, colour);
        ctx.fillRect(identity, {x1 - thick, y0 + thick, thick, y1 - y0 - 2 * thick}, colour);
    };
    frame(9, 8, {20, 12, 16, 200});
    frame(7, 4, {255, 214, 64, 255});
}

}  // namespace app
