// The tree event of the real screens: where the trace says each thing is matches where the
// layout puts it, as the player sees it (boxes in the scene's design coordinates).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/json.h"
#include "fight_driver.h"
#include "game/setup/choose_fighter.h"
#include "game/shell/menu_scene.h"
#include "screen_driver.h"

namespace {

using testjson::Value;

// The tree of the screen on show now, from the runner's own trace.
Value treeNow(app::Runner& r) {
    // The tree is asked for first and the step then runs one frame, so each call moves the game on
    // by a frame.
    r.tree();
    r.step(1);
    // The trace may hold trees from earlier calls; the last one belongs to this call.
    auto lines = r.traceEvents("tree");
    // Without a tree event the caller gets an empty value, and its own checks on the scene and the
    // nodes then fail.
    if (lines.empty()) return Value();
    std::string error;
    Value tree = testjson::parse(lines.back(), &error);
    EXPECT_TRUE(error.empty()) << error;
    return tree;
}

using Match = std::function<bool(const Value&)>;

// The `nth` node (from 0, depth-first in drawing order) that matches.
const Value* find(const Value& node, const Match& match, int& nth) {
    // `nth` is shared by the whole recursion and counts down on matches alone, as it comes last in
    // the condition. With nth = 1 the first match lowers it to 0 and the second is returned. It is
    // used up by the search, so every search needs a fresh variable. A node without a class is
    // passed over, but its children are still searched.
    if (node.has("class") && match(node) && nth-- == 0) return &node;
    for (const Value& child : node["children"].array)
        if (const Value* found = find(child, match, nth)) return found;
    return nullptr;
}

// The file name is captured by value, because the matcher outlives the argument it was made from.
Match picture(const std::string& file) {
    return [file](const Value& n) { return n["picture"].string == file; };
}
// The class is compared along with the tag, so a node of another class with the same number does
// not match.
Match tagged(int tag, const std::string& cls) {
    return [tag, cls](const Value& n) { return n["tag"].number == tag && n["class"].string == cls; };
}
Match text(const std::string& t) {
    return [t](const Value& n) { return n["text"].string == t; };
}

// One node the layout places: its centre and size on screen (a size of 0: not checked).
struct Expected {
    const char* what;
    Match match;
    int nth;
    float cx, cy, w, h;
    bool visible;
};

// Looks up each case in the tree and compares its box. A node that is not found ends the whole
// list, since ASSERT returns from this function; a wrong number is reported and the list goes on.
void expectBoxes(const Value& tree, std::initializer_list<Expected> cases) {
    ASSERT_EQ(tree["nodes"].size(), 1u);
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.what);
        // A copy, because `find` counts it down.
        int nth = e.nth;
        const Value* node = find(tree["nodes"][0], e.match, nth);
        ASSERT_NE(node, nullptr);
        const Value& box = (*node)["world"];
        ASSERT_EQ(box.size(), 4u);
        // The box is a corner and a size, so the centre is the corner plus half the size: for the
        // home picture 0 + 1136 / 2 = 568.
        EXPECT_NEAR(box[0].number + box[2].number / 2, e.cx, 0.01);
        EXPECT_NEAR(box[1].number + box[3].number / 2, e.cy, 0.01);
        // The width alone decides whether both sizes are checked.
        if (e.w > 0) {
            EXPECT_NEAR(box[2].number, e.w, 0.01);
            EXPECT_NEAR(box[3].number, e.h, 0.01);
        }
        EXPECT_EQ((*node)["visible"].boolean, e.visible);
    }
}

TEST(TraceTree, MenuSelectionAndFightNodesStandWhereTheLayoutPutsThem) {
    {
        // This runner lives in a block of its own, so it is gone before the fight below starts
        // another.
        app::Runner r(testgame::headlessOptions(), true);
        ASSERT_NE(testgame::stepUntilSettled<game::MenuScene>(r, 600), nullptr);
        const Value menu = treeNow(r);
        EXPECT_EQ(menu["scene"].string, "MenuScene");
        expectBoxes(menu, {
                              {"home picture", picture("res/images/home.jpg"), 0, 568, 320, 1136, 640, true},
                              {"play button", picture("res/images/buttons/playButton1.png"), 0, 568, 128, 0, 0, true},
                          });

        // The point is the play button's centre, just checked above.
        r.tap(568, 128);
        ASSERT_NE(testgame::stepUntilSettled<game::ChooseFighter>(r, 60), nullptr);
        const Value selection = treeNow(r);
        EXPECT_EQ(selection["scene"].string, "ChooseFighter");
        // The grid steps by the avatars' own height (20 apart).
        int first = 0;
        const Value* avatar1 = find(selection["nodes"][0], tagged(1, "MenuItemSprite"), first);
        ASSERT_NE(avatar1, nullptr);
        // The row step depends on the avatar's height, so it is read from the tree. Avatar 4
        // shares x = 150 with avatar 1 and lies one row lower: a height of 100 would put it at 480
        // - 120 = 360.
        const float h = float((*avatar1)["world"][3].number);
        expectBoxes(selection, {
                                   {"avatar 1", tagged(1, "MenuItemSprite"), 0, 150, 480, 0, 0, true},
                                   {"avatar 4", tagged(4, "MenuItemSprite"), 0, 150, 480 - (h + 20), 0, 0, true},
                                   {"backdrop", picture("res/images/backscape/kelvarroBack.png"), 0, 568, 320, 1136, 640, true},
                                   {"back button", picture("res/images/buttons/backButton1.png"), 0, 170.4f, 576, 128, 64,
                                    true},
                               });
    }

    fighttest::Fight fight;
    const Value hud = treeNow(fight.runner);
    EXPECT_EQ(hud["scene"].string, "HelloWorld");
    EXPECT_TRUE(hud["transition"].isNull());
    // Hidden nodes are in the tree too, with `visible` false, so their places can be checked
    // before they show. The gauges use the same picture on both sides, and the index tells them
    // apart by drawing order: 0 is the left one, 1 the right. Their centres mirror each other, as
    // 312.4 + 823.6 = 1136.
    expectBoxes(hud, {
        {"pause button", picture("res/images/buttons/pauseButton1.png"), 0, 568, 592, 64, 64, true},
        {"back button", tagged(20, "MenuItemImage"), 0, 284, 320, 128, 64, false},
        {"play-again button", tagged(21, "MenuItemImage"), 0, 852, 320, 128, 64, false},
        {"player's avatar", picture("yoranavatar.png"), 0, 56.8f, 583.2f, 113.6f, 113.6f, true},
        {"left gauge back", picture("res/images/healthbarBack.png"), 0, 312.4f, 563.2f, 397.6f, 25.6f, true},
        {"right gauge back", picture("res/images/healthbarBack.png"), 1, 823.6f, 563.2f, 397.6f, 25.6f, true},
        {"player's power", picture("res/images/healthbarpower.png"), 0, 451.56f, 537.6f, 119.28f, 12.8f, true},
        {"computer's power", picture("res/images/healthbarpower.png"), 1, 684.44f, 537.6f, 119.28f, 12.8f, true},
        {"K.O", text("K.O"), 0, 568, 256, 0, 0, false},
        {"pause label", text("Game Paused"), 0, 568, 480, 0, 0, false},
    });
}

}  // namespace
