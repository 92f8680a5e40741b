// The tree event of the real screens: where the trace says each thing is matches where the
// layout puts it, as the player sees it (boxes in the scene's design coordinates).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <typeinfo>

#include "common/read_json.h"
#include "demangled_name.h"
#include "fight_driver.h"
#include "game/setup/choose_fighter.h"
#include "game/shell/menu_scene.h"
#include "screen_driver.h"

namespace {

using Value = testjson::Json;

// The tree of the screen on show now, from the runner's own trace.
Value treeNow(app::Runner& r) {
    // The order matters: tree() asks for the tree, the step lets the runner write it, and only
    // then are the events read. The last event is taken, since one runner is asked again on a
    // later screen.
    r.tree();
    r.step(1);
    auto lines = r.traceEvents("tree");
    if (lines.empty()) return Value();
    std::string error;
    Value tree = testjson::parse(lines.back(), &error);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(error.empty()) << error;
    return tree;
}

using Match = std::function<bool(const Value&)>;

// The `nth` node (from 0, depth-first in drawing order) that matches.
const Value* find(const Value& node, const Match& match, int& nth) {
    // `nth` is one counter shared by the whole recursion, and the order of the tests makes only a
    // matching node lower it. With nth 1 the first match brings it to 0 and the second is
    // returned. A node without a class is passed over, but its children are still searched. The
    // result points into the tree, so the tree must outlive it.
    if (node.contains("class") && match(node) && nth-- == 0) return &node;
    for (const Value& child : node.at("children"))
        if (const Value* found = find(child, match, nth)) return found;
    return nullptr;
}

Match picture(const std::string& file) {
    // The name is captured by copy, as the matcher is kept in a table after the argument is gone.
    // A node without a picture reads as "".
    return [file](const Value& n) { return n.value("picture", "") == file; };
}
Match tagged(int tag, const std::string& cls) {
    // A node without a tag reads as 0, so tag 0 would also match untagged nodes of that class.
    return [tag, cls](const Value& n) { return n.value("tag", 0.0) == tag && n.value("class", "") == cls; };
}
Match text(const std::string& t) {
    return [t](const Value& n) { return n.value("text", "") == t; };
}

// One node the layout places: its centre and size on screen (a size of 0: not checked).
struct Expected {
    const char* what;
    Match match;
    int nth;
    // A `w` of 0 skips the height too, so a height alone cannot be checked.
    float cx, cy, w, h;
    bool visible;
};

void expectBoxes(const Value& tree, std::initializer_list<Expected> cases) {
    // ASSERT leaves only this function, so the calling test goes on after a failure here.
    ASSERT_EQ(tree.at("nodes").size(), 1u);
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.what);
        // A copy for each case, because find() counts it down.
        int nth = e.nth;
        const Value* node = find(tree.at("nodes").at(0), e.match, nth);
        ASSERT_NE(node, nullptr);
        const Value& box = node->at("world");
        ASSERT_EQ(box.size(), 4u);
        // The box is x, y, width and height, so the centre is the corner plus half the size. The
        // pause button, 64 wide and centred on 568, must start at 536.
        EXPECT_NEAR(box.at(0).get<double>() + box.at(2).get<double>() / 2, e.cx, 0.01);
        EXPECT_NEAR(box.at(1).get<double>() + box.at(3).get<double>() / 2, e.cy, 0.01);
        if (e.w > 0) {
            EXPECT_NEAR(box.at(2).get<double>(), e.w, 0.01);
            EXPECT_NEAR(box.at(3).get<double>(), e.h, 0.01);
        }
        EXPECT_EQ(node->at("visible").get<bool>(), e.visible);
    }
}

TEST(TraceTree, MenuSelectionAndFightNodesStandWhereTheLayoutPutsThem) {
    {
        // This block destroys its runner before the fight below is set up.
        app::Runner r(testgame::headlessOptions(), true);
        ASSERT_NE(testgame::stepUntilSettled<game::MenuScene>(r, 600), nullptr);
        const Value menu = treeNow(r);
        EXPECT_EQ(menu.at("scene").get<std::string>(), "MenuScene");
        expectBoxes(menu, {
                              {"home picture", picture("res/images/home.jpg"), 0, 568, 320, 1136, 640, true},
                              {"play button", picture("res/images/buttons/playButton1.png"), 0, 568, 128, 0, 0, true},
                          });

        // The tap lands on the centre of the play button checked just above.
        r.tap(568, 128);
        ASSERT_NE(testgame::stepUntilSettled<game::ChooseFighter>(r, 60), nullptr);
        const Value selection = treeNow(r);
        EXPECT_EQ(selection.at("scene").get<std::string>(), "ChooseFighter");
        // The grid steps by the avatars' own height (20 apart).
        int first = 0;
        // The height comes from the trace itself, so the expected step follows the avatar picture:
        // with a height of 100, avatar 4 would have to be centred on 480 - 120 = 360.
        const Value* avatar1 = find(selection.at("nodes").at(0), tagged(1, "MenuItemSprite"), first);
        ASSERT_NE(avatar1, nullptr);
        const float h = float(avatar1->at("world").at(3).get<double>());
        expectBoxes(selection,
                    {
                        {"avatar 1", tagged(1, "MenuItemSprite"), 0, 150, 480, 0, 0, true},
                        {"avatar 4", tagged(4, "MenuItemSprite"), 0, 150, 480 - (h + 20), 0, 0, true},
                        {"backdrop", picture("res/images/backscape/kelvarroBack.png"), 0, 568, 320, 1136, 640, true},
                        {"back button", picture("res/images/buttons/backButton1.png"), 0, 170.4f, 576, 128, 64, true},
                    });
    }

    fighttest::Fight fight;
    const Value hud = treeNow(fight.runner);
    EXPECT_EQ(hud.at("scene").get<std::string>(), "HelloWorld");
    EXPECT_TRUE(hud.at("transition").is_null());
    // The two gauges of a kind share a picture, so only their drawing order tells left (0) from
    // right (1). Their centres mirror each other in the 1136 wide scene: 312.4 + 823.6 = 1136.
    // Hidden buttons and labels must still be in the tree, with `visible` false.
    expectBoxes(
        hud,
        {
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

// Every node of the screen on show names its class as the C++ library's demangler would
// (the part after the last "::"); `seen` gathers the names.
void expectDemangledNames(const engine::Node* node, std::set<std::string>& seen) {
    // typeid of the dereferenced pointer gives the node's dynamic type, not engine::Node, so a
    // subclass that keeps its parent's class name fails here.
    const std::string name = testcommon::demangledLastName(typeid(*node).name());
    EXPECT_EQ(node->getClassName(), name) << typeid(*node).name();
    seen.insert(name);
    for (const engine::Node* child : node->getChildren()) expectDemangledNames(child, seen);
}

TEST(TraceTree, TheScreensNodesNameTheirClassesAsTheDemanglerDoes) {
    std::set<std::string> seen;
    {
        app::Runner r(testgame::headlessOptions(), true);
        ASSERT_NE(testgame::stepUntilSettled<game::MenuScene>(r, 600), nullptr);
        expectDemangledNames(testgame::shownScene(), seen);
        r.tap(568, 128);
        ASSERT_NE(testgame::stepUntilSettled<game::ChooseFighter>(r, 60), nullptr);
        expectDemangledNames(testgame::shownScene(), seen);
    }
    fighttest::Fight fight;
    expectDemangledNames(testgame::shownScene(), seen);
    // The walk only compares nodes it meets. This list makes sure that the three screens together
    // really showed these classes, so the comparison cannot pass for lack of nodes.
    for (const char* cls : {"Scene", "MenuScene", "ChooseFighter", "HelloWorld", "GameHud", "Sprite", "Label", "Menu",
                            "MenuItemImage", "MenuItemSprite", "ProgressTimer"})
        EXPECT_EQ(seen.count(cls), 1u) << cls;
}

}  // namespace
