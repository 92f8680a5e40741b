/*
 * Builds real fights and reads the HUD back from its node tree, comparing places, sizes, z-orders,
 * texts and pictures with numbers in design units on a 1136 x 640 screen. A Fight owns the running
 * scene, and stepping its runner moves time on, so banners and projectiles are checked by frame
 * count. Nodes without a tag or field are found by z-order, picture or text, which makes those
 * part of what the tests rely on. Some fight state lives in game-wide variables and not in the
 * HUD, so the tests set it on purpose and check that a new round clears it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/menu.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "hud_fight.h"

using game::GameHud;
using hudtest::centreOf;
using hudtest::Fight;
using hudtest::pictureOf;

namespace {

// Slack in design units: places such as 451.56 have no exact float value, so equality would fail
// on rounding alone.
constexpr float kTol = 0.01f;

// x and y are the centre of the node's bounding box, not its position, so a row holds whatever the
// anchor point is. w and h are the size after scaling.
struct Expected {
    const char* what;
    engine::Node* node;
    float x, y, w, h;
    int z;
};

// The null check returns from this helper only, so one missing node fails its own row and the
// caller's loop goes on to the next.
void expectPlaced(const Expected& e) {
    SCOPED_TRACE(e.what);
    ASSERT_NE(e.node, nullptr);
    const engine::Rect box = e.node->getBoundingBox();
    EXPECT_NEAR(box.getMidX(), e.x, kTol);
    EXPECT_NEAR(box.getMidY(), e.y, kTol);
    EXPECT_NEAR(box.size.width, e.w, kTol);
    EXPECT_NEAR(box.size.height, e.h, kTol);
    EXPECT_EQ(e.node->getLocalZOrder(), e.z);
}

// The HUD's own children at a z-order.
std::vector<engine::Node*> childrenAt(GameHud* hud, int z) {
    // Keeps the order of getChildren() and looks one level down only. Callers that take [0] as the
    // player's side and [1] as the computer's depend on that order.
    std::vector<engine::Node*> out;
    for (engine::Node* child : hud->getChildren())
        if (child->getLocalZOrder() == z) out.push_back(child);
    return out;
}

engine::Label* roundLabel(GameHud* hud) {
    // rfind with position 0 is a prefix test: "Round 4" matches, "Game Paused" does not. The
    // result is null when no such label is there, which is how the banner test sees that it has
    // left.
    for (engine::Node* child : hud->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString().rfind("Round ", 0) == 0)
            return label;
    return nullptr;
}

}  // namespace

// Every control and gauge where a player's thumb and eye expect it on a 1136 x 640 screen.
TEST(HudLayout, PlacesEveryNodeAtItsDesignPosition) {
    Fight f;
    GameHud* hud = f.hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getLocalZOrder(), 2);
    EXPECT_EQ(hud->getPosition(), engine::Vec2(0, 0));
    // The menu must sit at the origin, because its items' boxes are in the menu's coordinates and
    // are compared below with places on the whole screen.
    engine::Node* menu = hud->getChildByTag(GameHud::kPauseMenuTag);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPosition(), engine::Vec2(0, 0));
    // The pause button is recognised as the menu item without a tag. Were a second item left
    // untagged, the last one would be taken.
    engine::Node* pause = nullptr;
    for (engine::Node* item : menu->getChildren())
        if (item->getTag() == engine::Node::INVALID_TAG) pause = item;

    std::vector<engine::Node*> avatars = childrenAt(hud, 2);
    ASSERT_EQ(avatars.size(), 2u);
    // The arrows share z 1 with the gauge backs, so the picture tells them apart.
    std::vector<engine::Node*> backs;
    for (engine::Node* n : childrenAt(hud, 1))
        if (pictureOf(n) == "res/images/healthbarBack.png") backs.push_back(n);
    ASSERT_EQ(backs.size(), 2u);

    // The two sides mirror about x = 568, so each pair of centres adds up to 1136, as 312.4 +
    // 823.6 does. The player's health gauge runs from 312.4 - 198.8 = 113.6, where the avatar
    // ends, to 511.2. The power gauge ends there too: 451.56 + 59.64 = 511.2. Moving one side
    // means moving its partner.
    const Expected expected[] = {
        {"punch", hud->punchButton, 896, 244, 96, 96, 40},
        {"kick", hud->kickButton, 992, 340, 96, 96, 41},
        {"power", hud->powerButton, 1088, 244, 96, 96, 43},
        {"block", hud->blockButton, 568, 148, 96, 96, 44},
        {"jump", hud->jumpButton, 992, 148, 96, 96, 42},
        {"pause", pause, 568, 592, 64, 64, 1},
        {"back", menu->getChildByTag(GameHud::kBackButtonTag), 284, 320, 128, 64, 2},
        {"play again", menu->getChildByTag(GameHud::kPlayAgainButtonTag), 852, 320, 128, 64, 0},
        {"left arrow", hud->getChildByTag(GameHud::kLeftArrowTag), 25.6f, 224, 51.2f, 224, 1},
        {"right arrow", hud->getChildByTag(GameHud::kRightArrowTag), 198.4f, 224, 51.2f, 224, 1},
        {"up arrow", hud->getChildByTag(GameHud::kUpArrowTag), 112, 314.4f, 224, 51.2f, 1},
        {"down arrow", hud->getChildByTag(GameHud::kDownArrowTag), 112, 131.2f, 224, 51.2f, 1},
        {"player's avatar", avatars[0], 56.8f, 583.2f, 113.6f, 113.6f, 2},
        {"computer's avatar", avatars[1], 1079.2f, 583.2f, 113.6f, 113.6f, 2},
        {"left gauge back", backs[0], 312.4f, 563.2f, 397.6f, 25.6f, 1},
        {"right gauge back", backs[1], 823.6f, 563.2f, 397.6f, 25.6f, 1},
        {"player's health", hud->fighterHealthBar, 312.4f, 563.2f, 397.6f, 25.6f, 10},
        {"computer's health", hud->computerHealthBar, 823.6f, 563.2f, 397.6f, 25.6f, 10},
        {"player's power", hud->fighterPowerBar, 451.56f, 537.6f, 119.28f, 12.8f, 10},
        {"computer's power", hud->computerPowerBar, 684.44f, 537.6f, 119.28f, 12.8f, 10},
    };
    for (const Expected& e : expected) expectPlaced(e);
    auto* paused = dynamic_cast<engine::Label*>(hud->getChildByTag(GameHud::kPausedLabelTag));
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(paused->getString(), "Game Paused");
    // Only the place is checked here, as the label's width depends on the font;
    // LabelsUseTheirFontAndSize compares the size.
    EXPECT_EQ(paused->getPosition(), engine::Vec2(568, 480));
    EXPECT_EQ(paused->getLocalZOrder(), 201);

    // The pad: the back at z 0 under the arrows, centred on the pad's square.
    bool padBack = false;
    for (engine::Node* n : childrenAt(hud, 0))
        if (pictureOf(n) == "res/images/buttons/joystickBack.png") {
            padBack = true;
            expectPlaced({"joystick back", n, 112, 224, 224, 224, 0});
        }
    // Without this flag, a HUD with no joystick back would pass, since the loop would simply find
    // nothing to check.
    EXPECT_TRUE(padBack);

    // The avatars face the middle; the computer's side is the player's mirrored.
    EXPECT_FALSE(static_cast<engine::Sprite*>(avatars[0])->isFlippedX());
    EXPECT_TRUE(static_cast<engine::Sprite*>(avatars[1])->isFlippedX());
    EXPECT_TRUE(static_cast<engine::Sprite*>(backs[1])->isFlippedX());
    // A midpoint of x = 1 is a bar's right edge and x = 0 its left, so each gauge is pinned at its
    // inner end, nearest the middle of the screen.
    EXPECT_EQ(hud->fighterHealthBar->getMidpoint(), engine::Vec2(1, 0));
    EXPECT_EQ(hud->computerHealthBar->getMidpoint(), engine::Vec2(0, 0));
    EXPECT_EQ(hud->fighterPowerBar->getMidpoint(), engine::Vec2(1, 0));
    EXPECT_EQ(hud->computerPowerBar->getMidpoint(), engine::Vec2(0, 0));
    // A progress timer draws a sprite of its own, so the mirroring is read from that sprite and
    // not from the timer.
    EXPECT_TRUE(hud->computerHealthBar->getSprite()->isFlippedX());
    EXPECT_TRUE(hud->computerPowerBar->getSprite()->isFlippedX());
    EXPECT_FALSE(hud->fighterPowerBar->getSprite()->isFlippedX());
}

namespace {

// The numbers and the bars' percentages are checked separately, because the HUD holds both and
// resetting one would not prove the other. A failed ASSERT leaves only this helper; the calling
// test goes on.
void expectFresh(GameHud* hud) {
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(game::blockFighter);
    EXPECT_FALSE(game::fighterWon);
    EXPECT_EQ(hud->fighterHealth, 100);
    EXPECT_EQ(hud->computerHealth, 100);
    EXPECT_EQ(hud->fighterPower, 0);
    EXPECT_EQ(hud->computerPower, 0);
    EXPECT_EQ(hud->fighterHealthBar->getPercentage(), 100);
    EXPECT_EQ(hud->computerHealthBar->getPercentage(), 100);
    EXPECT_EQ(hud->fighterPowerBar->getPercentage(), 0);
    EXPECT_EQ(hud->computerPowerBar->getPercentage(), 0);

    // The block area is there, only invisible.
    EXPECT_TRUE(hud->blockButton->isVisible());
    EXPECT_EQ(hud->blockButton->getOpacity(), 0);
    engine::Node* menu = hud->getChildByTag(GameHud::kPauseMenuTag);
    EXPECT_FALSE(menu->getChildByTag(GameHud::kBackButtonTag)->isVisible());
    EXPECT_FALSE(menu->getChildByTag(GameHud::kPlayAgainButtonTag)->isVisible());
    EXPECT_FALSE(hud->getChildByTag(GameHud::kPausedLabelTag)->isVisible());
    ASSERT_NE(hud->koLayer, nullptr);
    // The layer can be reached by field and by tag, and both must lead to the same node. Its z of
    // 250 puts it above the "Game Paused" label at 201.
    EXPECT_EQ(hud->getChildByTag(GameHud::kKoLayerTag), hud->koLayer);
    EXPECT_EQ(hud->koLayer->getLocalZOrder(), 250);
    EXPECT_FALSE(hud->koLayer->isVisible());
    // The count is asserted first because the next line indexes the first child.
    ASSERT_EQ(hud->koLayer->getChildrenCount(), 1u);
    auto* ko = dynamic_cast<engine::Label*>(hud->koLayer->getChildren()[0]);
    ASSERT_NE(ko, nullptr);
    EXPECT_EQ(ko->getString(), "K.O");
    EXPECT_EQ(ko->getColor(), engine::Color3B::RED);
    EXPECT_NEAR(ko->getPositionX(), 568, kTol);
    EXPECT_NEAR(ko->getPositionY(), 256, kTol);
}

// Counts over the whole trace, not since the last call, so the expected number grows by one with
// each round. A line counts only if both the file and the loop flag match.
int fightMusicRequests(const app::Runner& r) {
    int n = 0;
    for (const auto& line : r.traceEvents("music"))
        n += testgame::field(line, "file") == "res/sounds/orvalenshutheme1.mp3" &&
             testgame::field(line, "loop") == "true";
    return n;
}

}  // namespace

// Every round starts with full health, empty power, the block area invisible but there, the
// pause companions and the overlays hidden, and asks for the fight music again.
TEST(HudLayout, EveryRoundStartsFresh) {
    // Set before the fight exists, so that even the first round has a stale value to clear.
    game::blockFighter = true;
    Fight f;
    {
        SCOPED_TRACE("round 1");
        expectFresh(f.hud());
        EXPECT_EQ(fightMusicRequests(f.runner), 1);
    }
    // A round that ends with the gauges anywhere and the block held.
    f.openControls();
    f.hud()->heroPowerUp(60);
    f.hud()->computerPowerUp(70);
    // Gauges and health are moved off their starting values, or the second round's check could
    // pass without any reset.
    f.hud()->fighterHealth = f.hud()->computerHealth = 20;
    game::blockFighter = true;
    // The step lets the new scene take over. The HUD is then asked for again through f.hud(),
    // since a pointer to the first round's HUD must not outlive its scene.
    engine::Director::getInstance()->replaceScene(game::HelloWorld::createScene("yoran", "lumek", 1, 2, 1, 0));
    f.runner.step(1);
    {
        SCOPED_TRACE("round 2");
        expectFresh(f.hud());
        EXPECT_EQ(fightMusicRequests(f.runner), 2);
    }
}

// The round label and the banner drop in for 2.5 s and leave; the win markers step inwards
// from each health gauge's outer end, three quarters of a marker apart.
TEST(HudLayout, RoundBannerAndWinMarkersFollowTheMatch) {
    // Markers are listed from the outer end inwards, and the length of each list is the number of
    // wins shown. The step is 0.75 * 25.6 = 19.2: from the player's outer end at 113.6 the centres
    // are 132.8 and 152.0, and from the computer's at 1022.4 they are 1003.2 and 984.0.
    struct Case {
        hudtest::MatchSetup match;
        const char* banner;
        float bannerWidth;
        std::vector<float> fighterMarkers, computerMarkers;
    } cases[] = {
        {{1, 0, 0, 1}, "res/images/buttons/fight.png", 211.2f, {}, {}},
        {{4, 2, 1, 1}, "res/images/buttons/fight.png", 211.2f, {132.8f, 152.0f}, {1003.2f}},
        {{5, 2, 2, 3}, "res/images/buttons/finish.png", 448, {132.8f, 152.0f}, {1003.2f, 984.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("round " + std::to_string(c.match.round));
        // Each case gets its own fight, so the banner's timing starts from zero every time.
        Fight f(c.match);
        GameHud* hud = f.hud();
        std::vector<float> fighterMarkers, computerMarkers;
        // Z 15 is expected to hold win markers alone, so any other picture there fails. The
        // screen's middle, x = 568, decides whose marker it is.
        for (engine::Node* marker : childrenAt(hud, 15)) {
            EXPECT_EQ(pictureOf(marker), "res/images/fighters/w.png");
            EXPECT_NEAR(marker->getBoundingBox().size.width, 25.6f, kTol);
            EXPECT_NEAR(marker->getPositionY(), 537.6f, kTol);
            (marker->getPositionX() < 568 ? fighterMarkers : computerMarkers).push_back(marker->getPositionX());
        }
        // Asserted before the loops below, which use one index for both lists.
        ASSERT_EQ(fighterMarkers.size(), c.fighterMarkers.size());
        ASSERT_EQ(computerMarkers.size(), c.computerMarkers.size());
        for (size_t i = 0; i < fighterMarkers.size(); ++i) EXPECT_NEAR(fighterMarkers[i], c.fighterMarkers[i], kTol);
        for (size_t i = 0; i < computerMarkers.size(); ++i) EXPECT_NEAR(computerMarkers[i], c.computerMarkers[i], kTol);

        engine::Label* label = roundLabel(hud);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Round " + std::to_string(c.match.round));
        std::vector<engine::Node*> banners = childrenAt(hud, 50);
        ASSERT_EQ(banners.size(), 1u);
        engine::Node* banner = banners[0];
        EXPECT_EQ(pictureOf(banner), c.banner);
        EXPECT_NEAR(banner->getBoundingBox().size.width, c.bannerWidth, kTol);
        EXPECT_NEAR(banner->getBoundingBox().size.height, 153.6f, kTol);

        EXPECT_EQ(label->getLocalZOrder(), 10);
        EXPECT_EQ(label->getColor(), engine::Color3B::WHITE);

        // Above the screen first, then resting on it after 0.2 s.
        EXPECT_GT(label->getPositionY(), 640);
        EXPECT_GT(banner->getPositionY(), 640);
        EXPECT_NEAR(banner->getPositionX(), 568, kTol);
        // At 60 frames a second the 0.2 s drop takes 12 frames; the thirteenth makes sure it has
        // finished.
        f.runner.step(13);
        EXPECT_NEAR(label->getPositionX(), 568, kTol);
        EXPECT_NEAR(label->getPositionY(), 96, kTol);
        EXPECT_NEAR(banner->getPositionY(), 480, kTol);
        // Gone after 2.9 s.
        f.runner.step(2 * 60 + 40);
        // 13 + 160 = 173 frames have run, about 2.88 s. The HUD is searched again because the
        // label and banner pointers may no longer point to living nodes.
        EXPECT_EQ(roundLabel(hud), nullptr);
        EXPECT_TRUE(childrenAt(hud, 50).empty());
    }
}

namespace {

// The test asset tree without the files named: a tree of links to the others.
std::string assetsWithout(const std::string& name, const std::vector<std::string>& missing) {
    namespace fs = std::filesystem;
    const fs::path from = TF_TEST_ASSET_DIR, to = testing::TempDir() + "tf_hud_assets_" + name;
    // Clears what an earlier run left behind: create_symlink throws if the link already exists,
    // and an old link could bring back a file meant to be missing.
    fs::remove_all(to);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        // Names in the missing list must be relative to the asset root with forward slashes, the
        // form generic_string() gives on every platform. A name that matches nothing is ignored.
        const fs::path relative = fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            // The iterator yields a directory before its contents, so the folder is there when its
            // files are linked.
            fs::create_directories(to / relative);
        } else if (std::find(missing.begin(), missing.end(), relative.generic_string()) == missing.end()) {
            // The target is absolute because a relative one would be resolved from the link's own
            // folder.
            fs::create_symlink(fs::absolute(entry.path()), to / relative);
        }
    }
    return to.string();
}

}  // namespace

// A picture missing from the asset tree is named in the trace and leaves only its own node
// empty: the other buttons and the gauges on the other side stand where they belong, and the
// buttons still work.
TEST(HudLayout, AMissingPictureMovesNoOtherNode) {
    app::Options options = hudtest::fightOptions();
    options.assets = assetsWithout("punch", {"res/images/buttons/punchUp.png"});
    Fight f({}, options);
    GameHud* hud = f.hud();
    ASSERT_NE(hud, nullptr);
    // One matching line is enough, whatever else the trace reports. This also proves that the
    // picture really was left out of the tree.
    bool named = false;
    for (const std::string& line : f.runner.traceEvents("asset-error"))
        named = named || testgame::field(line, "file") == "res/images/buttons/punchUp.png";
    EXPECT_TRUE(named) << "the missing picture is named";

    // The punch button has no row, as it has no picture to give it a size.
    const Expected expected[] = {
        {"kick", hud->kickButton, 992, 340, 96, 96, 41},
        {"power", hud->powerButton, 1088, 244, 96, 96, 43},
        {"block", hud->blockButton, 568, 148, 96, 96, 44},
        {"jump", hud->jumpButton, 992, 148, 96, 96, 42},
    };
    for (const Expected& e : expected) expectPlaced(e);

    f.openControls();
    f.began(1, {992, 340});
    // Checked while the finger is still down: the kick starts on the press, not on the release.
    EXPECT_TRUE(hud->kickButton->isSelected());
    EXPECT_FALSE(game::fighterIdle) << "the kick starts";
    f.ended(1, {992, 340});
}

// Every text of the fight is set in the round-label face: the round label and "Game Paused" in
// the small size, the "K.O" and the match's end in the large one. A label's own size (before
// any scaling action) is that of the same text in its font and size.
TEST(HudLayout, LabelsUseTheirFontAndSize) {
    Fight f({3, 2, 0, 1});
    GameHud* hud = f.hud();
    ASSERT_NE(hud, nullptr);
    // With one point of health left, a single hit ends the round, and with it the match, as the
    // player already has two wins.
    hud->computerHealth = 1;
    f.layer()->fighterPowerThrow();
    // The limit of 120 frames turns a projectile that never lands into a failure instead of an
    // endless loop. It also stays short of the time when the round label leaves, which the table
    // below still has to find.
    for (int i = 0; i < 120 && !game::gameOverCheck; ++i) f.runner.step(1);
    ASSERT_TRUE(game::gameOverCheck) << "the projectile decides the match";

    // Matches the whole text among direct children only, so each row names its parent; "K.O" hangs
    // under koLayer, not under the HUD.
    auto labelOn = [](engine::Node* parent, const std::string& text) -> engine::Label* {
        for (engine::Node* child : parent->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == text) return label;
        return nullptr;
    };
    const struct {
        engine::Node* parent;
        const char* text;
        float size;
    } labels[] = {
        {hud, "Round 3", 55},
        {hud, "Game Paused", 55},
        {hud->koLayer, "K.O", 120},
        {hud, "You Won!", 120},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.text);
        engine::Label* label = labelOn(l.parent, l.text);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
        // The reference label is never added to a scene, so the RefPtr keeps it alive for the
        // comparisons.
        engine::RefPtr<engine::Label> same(engine::Label::createWithTTF(
            l.text, "fonts/Marker Felt.TTF", l.size, engine::Size(), engine::TextHAlignment::CENTER));
        // If the font failed to load, both labels could measure zero and agree, proving nothing.
        ASSERT_GT(same->getContentSize().width, 0);
        EXPECT_NEAR(label->getContentSize().width, same->getContentSize().width, kTol);
        EXPECT_NEAR(label->getContentSize().height, same->getContentSize().height, kTol);
    }
}
