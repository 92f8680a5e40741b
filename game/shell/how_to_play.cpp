/*
 * Builds the controls panel as a table of text. A fixed list of moves supplies the names and touch
 * hints, while the keys are looked up from each row's control as the panel is built, so they are
 * the ones bound at that moment. Two hints and a Back button stand below the rows.
 */
#include "game/shell/how_to_play.h"

#include <string>

#include "engine/director.h"
#include "engine/label.h"
#include "game/hud/controls.h"

namespace game {

namespace {

struct Row {
    const char* what;
    const char* touch;
    Control control;
};

// One row per move: what a finger does, and the control whose keys and button do it.
constexpr Row kRows[] = {
    {"Walk", "hold left or right", Control::Right},
    {"Jump", "up, or the green button", Control::Jump},
    {"Crouch", "hold down", Control::Down},
    {"Punch", "the red button", Control::Punch},
    {"Kick", "the blue button", Control::Kick},
    {"Throw", "the yellow button", Control::Power},
    {"Block", "hold the bottom middle", Control::Block},
    {"Pause", "the top button", Control::Pause},
};

// The Walk row carries only Right, so both directions are joined here. Escape is added to whatever
// keys Pause has, and stands alone when there are none.
std::string keysOf(Control c) {
    if (c == Control::Right) return controlKeys(Control::Left) + " / " + controlKeys(Control::Right);
    if (c == Control::Pause) return controlKeys(c) + (controlKeys(c).empty() ? "Escape" : ", Escape");
    return controlKeys(c);
}

}  // namespace

bool HowToPlay::init() {
    if (!initPanel("How to play", 170, 1080, 610)) return false;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    // On a 1136 x 640 screen the columns start at 48, 198, 518 and 868, and the headings stand at
    // 510.
    const float left = size.width / 2 - 520, top = size.height / 2 + 190;
    const float columns[] = {left, left + 150, left + 470, left + 820};
    auto put = [&](const std::string& text, int column, float y, engine::Color3B colour) {
        auto* label = makeText(text, 20, colour);
        if (!label) return;
        // The left-middle anchor makes texts of any length start at their column.
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(columns[column], y);
        addChild(label, 6);
    };
    const engine::Color3B head{255, 214, 64}, body = engine::Color3B::WHITE;
    put("", 0, top, head);
    put("Touch", 1, top, head);
    put("Keys", 2, top, head);
    put("Controller", 3, top, head);
    float y = top - 44;
    for (const Row& r : kRows) {
        put(r.what, 0, y, head);
        put(r.touch, 1, y, body);
        put(keysOf(r.control), 2, y, body);
        put(r.control == Control::Right || r.control == Control::Down ? "pad or left stick"
                                                                      : controllerButton(r.control),
            3, y, body);
        y -= 40;
    }
    // Eight rows of 40 bring y from 466 to 146 at a height of 640, so these lines stand at 142 and
    // 114, above Back at 55.
    put("Crouch and punch or kick for a low attack. Win three rounds to win the match.", 0, y - 4, body);
    put("The power button lights up at half a gauge; a full gauge throws the strong one.", 0, y - 32, body);
    addButton("Back", size.width / 2, size.height / 2 - 305 + 40, 200, 56, [this](engine::Ref*) { close(); });
    return true;
}

}  // namespace game
