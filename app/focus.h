// The focus cursor: on a screen with menu items, the keyboard and controllers move a visible
// highlight between the items that take touches now and tap the highlighted one with a touch
// at its centre, as a finger would; so every rule of the screen holds (a disabled item is
// skipped, a screen that ignores touches ignores this one too).
//
// It appears at the first key or button and hides at the first mouse move or touch. It starts
// on the item nearest the point the keys last pressed on this screen (the pause button, when
// P paused the fight), else the one nearest the screen's centre; when its item stops taking
// touches (a fighter picked), it moves to the nearest one that does.
#pragma once

#include <optional>
#include <vector>

#include "engine/geometry.h"

namespace engine {
class MenuItem;
class Scene;
struct RenderContext;
}  // namespace engine

namespace app {

class Runner;

class FocusCursor {
public:
    enum class Direction { Left, Right, Up, Down };

    explicit FocusCursor(Runner& runner) : _runner(runner) {}

    // An item that takes touches now, with its box in design coordinates.
    struct Item {
        engine::MenuItem* item;
        engine::Rect box;
        engine::Vec2 centre() const { return {box.getMidX(), box.getMidY()}; }
    };
    // The running scene's items that take touches now, in drawing order of their menus.
    static std::vector<Item> items();

    // A direction key: shows the highlight if hidden, else moves it to the nearest item that
    // way (it stays where it is when there is none).
    void move(Direction d);
    // Enter, space or the controller's A: shows the highlight if hidden, else taps its item.
    // False when there was no item to show or tap.
    bool activate();
    // A mouse move or a touch.
    void hide() { _visible = false; }
    bool visible() const { return _visible; }
    // Where the keys last pressed on this screen (a control of the fight); it shows the
    // highlight, for the pause menu the press may open.
    void pressedAt(engine::Vec2 where);

    // The highlighted item's box, when the highlight is on show.
    std::optional<engine::Rect> highlight();
    // Draws the highlight (an outline around the item) when it is on show.
    void draw(engine::RenderContext& ctx);
    // The highlight's outline around a box (design coordinates).
    static void drawFrame(engine::RenderContext& ctx, const engine::Rect& box);
    // An item's box in design coordinates.
    static engine::Rect boxOf(engine::MenuItem* item);

private:
    // Brings the focus up to date with the running scene; the focused item, if any.
    const Item* update(std::vector<Item>& now);

    Runner& _runner;
    bool _visible = false;
    const engine::Scene* _scene = nullptr;  // the screen the focus belongs to (compared, never used)
    engine::MenuItem* _focus = nullptr;     // compared with the live items, never used unchecked
    std::optional<engine::Vec2> _lastCentre, _pressedAt;
    std::optional<engine::Size> _lastSize;  // the focused item's, to find one like it when it goes
};

}  // namespace app
