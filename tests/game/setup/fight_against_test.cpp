/*
 * Checks the versus screen from its creation to the fight it opens. createScene() stores the names
 * and difficulty in globals of its own, and the fight's globals are read once the fight is on
 * show. The layout tests take the layer while it is only requested, to see the pictures before
 * they move. The taunt tests create scenes that are never shown, once in bulk for the proportions
 * and once with scripted draws for the exact rule. Times are counted in frames, 60 to a second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/setup/fight_against.h"
#include "game/shell/menu_scene.h"
#include "fight_driver.h"
#include "screen_driver.h"

using game::FightAgainst;

namespace {

// The taunt and the rule are both labels with the same tag, so this text is what tells them apart.
constexpr const char* kRule = "3 Rounds to Win/Loose";

// The taunt of a versus screen: its bitmap-font label that is not the rule.
std::string tauntOf(FightAgainst* screen) {
    for (engine::Node* child : screen->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() != kRule)
            return label->getString();
    // Without a taunt label the result equals none of the expected texts, so the comparison in the
    // calling test fails.
    return {};
}

}  // namespace

// Whatever round and wins the screen is given, the fight it opens is round 1 with no wins; the
// zap comes at 3 s and the fight is asked for at 4.5 s, through a fade of 0.5 s.
TEST(VersusScreen, AlwaysOpensRoundOneWithNoWins) {
    // The second and third cases pass rounds and wins other than 1 and 0, so a screen that handed
    // them on to the fight would be caught.
    struct Case {
        const char *player, *computer;
        int difficulty, round, fighterWins, computerWins;
    } cases[] = {
        {"wobba", "ezzrak", 1, 1, 0, 0},
        {"medro", "medro", 1, 3, 2, 1},
        {"iruun", "yoran", 3, 5, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.player) + " v " + c.computer);
        app::Runner r(testgame::headlessOptions(), true);
        ASSERT_NE(testgame::stepUntilShown<game::MenuScene>(r, 600), nullptr);
        // Leaves the state of an unfinished match behind, so that the 1, 0 and 0 checked at the
        // end must have been set by opening the fight.
        game::currentRound = 4;
        game::currentFighterWon = game::currentComputerWon = 2;
        engine::Director::getInstance()->replaceScene(
            FightAgainst::createScene(c.player, c.computer, c.difficulty, c.round, c.fighterWins, c.computerWins));
        // These are set by createScene() itself, before a single frame has run.
        EXPECT_STREQ(game::fighterNameAgainst, c.player);
        EXPECT_STREQ(game::computerNameAgainst, c.computer);
        EXPECT_EQ(game::difficultyValAgainst, c.difficulty);
        // Sounds played on the way to the menu are left out, so a zap found below belongs to the
        // versus screen.
        const size_t soundsBefore = testgame::sounds(r).size();
        ASSERT_NE(testgame::stepUntilShown<game::HelloWorld>(r, 400), nullptr);

        auto changes = testgame::sceneChanges(r);
        ASSERT_GE(changes.size(), 2u);
        // The fight is the last change and the versus screen the one before it. Their distance is
        // 4.5 x 60 = 270 frames, because both are recorded one frame after being requested.
        const auto& versus = changes[changes.size() - 2];
        const auto& fight = changes.back();
        EXPECT_EQ(versus.scene, "FightAgainst");
        EXPECT_EQ(versus.transition, "none");
        EXPECT_EQ(fight.scene, "HelloWorld");
        EXPECT_EQ(fight.transition, "fade");
        EXPECT_DOUBLE_EQ(fight.duration, 0.5);
        EXPECT_EQ(fight.frame - versus.frame, 270) << "4.5 s";
        long zapFrame = -1;
        auto played = testgame::sounds(r);
        for (size_t i = soundsBefore; i < played.size(); ++i)
            if (played[i].file == "res/sounds/zap.mp3") zapFrame = played[i].frame;
        // The frame in which the screen is first shown counts as its first, so the 180th lies 179
        // frames later.
        EXPECT_EQ(zapFrame - versus.frame, 179) << "in the screen's 180th frame: 3 s";

        EXPECT_EQ(game::currentRound, 1);
        EXPECT_EQ(game::currentFighterWon, 0);
        EXPECT_EQ(game::currentComputerWon, 0);
        EXPECT_STREQ(game::fighterName, c.player);
        EXPECT_STREQ(game::computerName, c.computer);
        EXPECT_EQ(game::difficultyVal, c.difficulty);
    }
}

TEST(VersusScreen, AvatarsAndTheVersusPictureComeInFromOutside) {
    app::Runner r(testgame::headlessOptions(), true);
    ASSERT_NE(testgame::stepUntilShown<game::MenuScene>(r, 600), nullptr);
    engine::Director::getInstance()->replaceScene(FightAgainst::createScene("lumek", "hakkor", 1, 1, 0, 0));
    // The layer is taken while its scene is still waiting to be shown. No frame has moved the
    // pictures yet, so their starting places can be checked.
    FightAgainst* screen = testgame::requestedLayer<FightAgainst>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->versusSprite, nullptr);
    std::vector<engine::Sprite*> avatars;
    for (engine::Node* child : screen->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(child); s && child->getLocalZOrder() == 2) avatars.push_back(s);
    ASSERT_EQ(avatars.size(), 2u);
    // The opponent is the mirrored avatar. Going by the flip keeps the test independent of the
    // order in which the two were added.
    engine::Sprite* player = avatars[0]->isFlippedX() ? avatars[1] : avatars[0];
    engine::Sprite* opponent = avatars[0]->isFlippedX() ? avatars[0] : avatars[1];
    EXPECT_TRUE(opponent->isFlippedX());
    EXPECT_FALSE(player->isFlippedX());
    // All three start wholly outside the 1136-wide screen: the player's right edge is left of 0,
    // and the left edges of the opponent and the versus picture lie beyond 1136.
    EXPECT_LT(player->getBoundingBox().getMaxX(), 0);
    EXPECT_GT(opponent->getBoundingBox().getMinX(), 1136);
    EXPECT_GT(screen->versusSprite->getBoundingBox().getMinX(), 1136);
    EXPECT_NEAR(player->getBoundingBox().size.width, 256, 0.01);
    EXPECT_NEAR(player->getBoundingBox().size.height, 288, 0.01);

    engine::Label* taunt = nullptr;
    engine::Label* rule = nullptr;
    // The conditional picks which of the two pointers receives the label.
    for (engine::Node* child : screen->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child)) (label->getString() == kRule ? rule : taunt) = label;
    ASSERT_TRUE(taunt && rule);
    EXPECT_EQ(taunt->getTag(), FightAgainst::kLabelTag);
    EXPECT_EQ(rule->getTag(), FightAgainst::kLabelTag);

    r.step(30);  // 0.5 s of the screen: the taunt has lost its green
    EXPECT_EQ(taunt->getColor().g, 0);
    // The rule keeps its green, so the colour change belongs to the taunt alone.
    EXPECT_EQ(rule->getColor().g, 255);
    // The frames add up: 30 and 30 make 60, the end of the one-second entrance. The player's left
    // edge at 0 means a centre at x = 128, half its width of 256.
    r.step(30);  // 1 s: back to its own colours, and everything has arrived
    EXPECT_EQ(taunt->getColor().g, 255);
    EXPECT_NEAR(player->getBoundingBox().getMinX(), 0, 0.01) << "flush with the left edge";
    EXPECT_NEAR(opponent->getBoundingBox().getMaxX(), 1136, 0.01) << "flush with the right edge";
    EXPECT_NEAR(screen->versusSprite->getPositionX(), 568, 0.01);
    EXPECT_EQ(testgame::countSounds(r, "res/sounds/vossarine.mp3"), 1);
}

// Over many seeded openings the taunts come in the proportions of the successive draws.
TEST(VersusScreen, TauntsComeInTheirProportions) {
    app::Runner r(testgame::headlessOptions(11));
    ASSERT_NE(testgame::stepUntilShown<game::MenuScene>(r, 600), nullptr);
    // Each share is the chance of passing the earlier steps times that of stopping at this one,
    // with bounds 1, 3, 5 and 7 on a digit from 0 to 9. The second is 0.8 x 0.4 = 0.32, the third
    // 0.8 x 0.6 x 0.6 = 0.288, the fourth 0.8 x 0.6 x 0.4 x 0.8 = 0.1536. The last text gets the
    // remaining 0.0384, so the five add up to 1.
    const std::map<std::string, double> expected = {
        {"Show No Mercy!", 0.20}, {"Finish Him Now!", 0.32},       {"I Dare You!", 0.288},
        {"No Kidding!", 0.1536},  {"Be Fast Or Be Dead!", 0.0384},
    };
    constexpr int kOpenings = 5000;
    std::map<std::string, int> seen;
    for (int i = 0; i < kOpenings; ++i) {
        engine::RefPtr<engine::Scene> scene(FightAgainst::createScene("yoran", "lumek", 1, 1, 0, 0));
        ++seen[tauntOf(testgame::layerOf<FightAgainst>(scene.get()))];
        // No frames run in this loop, so the pool is emptied by hand; otherwise the objects of
        // 5000 scenes would pile up in it.
        if (i % 100 == 0) engine::AutoreleasePool::drain();
    }
    engine::AutoreleasePool::drain();
    // Must come before the loop below: seen[text] inserts a missing text with a count of 0, which
    // would hide that it never came up.
    EXPECT_EQ(seen.size(), expected.size()) << "no other text";
    for (const auto& [text, p] : expected) {
        const double share = double(seen[text]) / kOpenings;
        // The tolerance follows from the number of openings. For p = 0.2 sigma is about 0.0057, so
        // the share may be off by about 0.025.
        const double sigma = std::sqrt(p * (1 - p) / kOpenings);
        EXPECT_NEAR(share, p, 4.5 * sigma) << text;
        if (text != "Be Fast Or Be Dead!") {
            EXPECT_LT(seen["Be Fast Or Be Dead!"], seen[text]) << "the rarest";
        }
    }
}

// The taunt is the first step whose own fresh lrand48() % 10 draw falls within its bound; the
// last text takes no draw of its own.
TEST(VersusScreen, TauntIsTheFirstStepWhoseDrawMatches) {
    app::Runner r(testgame::headlessOptions());
    ASSERT_NE(testgame::stepUntilShown<game::MenuScene>(r, 600), nullptr);
    // The draws stand on both sides of each bound: 1 stops at the first step and 2 goes on,
    // likewise 3 and 4, 5 and 6, 7 and 8. 21 counts as 1, since only the remainder by 10 matters.
    // 2147483647, the largest value lrand48() gives, leaves 7, which fails three steps and just
    // meets the fourth.
    struct Case {
        std::vector<long> draws;
        const char* taunt;
        int taken;
    } cases[] = {
        {{0}, "Show No Mercy!", 1},
        {{1}, "Show No Mercy!", 1},
        {{21}, "Show No Mercy!", 1},
        {{2, 2}, "Finish Him Now!", 2},
        {{9, 3}, "Finish Him Now!", 2},
        {{2, 4, 4}, "I Dare You!", 3},
        {{9, 9, 5}, "I Dare You!", 3},
        {{9, 9, 6, 6}, "No Kidding!", 4},
        {{2147483647, 2147483647, 2147483647, 2147483647}, "No Kidding!", 4},
        {{2, 4, 6, 8}, "Be Fast Or Be Dead!", 4},
        {{9, 9, 9, 9}, "Be Fast Or Be Dead!", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taunt + std::string(" after ") + std::to_string(c.draws.size()) + " draws");
        auto source = std::make_unique<fighttest::ScriptedRandom>();
        // The raw pointer is kept because the source is moved into the engine below. It may be
        // read only until the next source is set.
        fighttest::ScriptedRandom* random = source.get();
        random->lrand.assign(c.draws.begin(), c.draws.end());
        random->lrandFallback = 0;  // a draw too many would show the first text
        engine::setRandomSource(std::move(source));
        engine::RefPtr<engine::Scene> scene(FightAgainst::createScene("yoran", "lumek", 1, 1, 0, 0));
        EXPECT_EQ(tauntOf(testgame::layerOf<FightAgainst>(scene.get())), c.taunt);
        // The number of draws matters as much as the text: a step that reused an earlier draw, or
        // a draw made for the last text, would show up here.
        EXPECT_EQ(random->lrandTaken, c.taken);
        EXPECT_EQ(random->arcTaken, 0);
    }
    // The scripted source is taken out of use, so that nothing after this test draws from it.
    engine::setRandomSource(nullptr);
    engine::AutoreleasePool::drain();
}

// Where everything stands when the screen opens (1136 x 640), and how large the versus picture
// has grown when the fight is asked for.
TEST(VersusScreen, PlacesItsPicturesAndLabelsAndGrowsThePictureBeforeLeaving) {
    app::Runner r(testgame::headlessOptions(), true);
    ASSERT_NE(testgame::stepUntilShown<game::MenuScene>(r, 600), nullptr);
    engine::Director::getInstance()->replaceScene(FightAgainst::createScene("lumek", "hakkor", 1, 1, 0, 0));
    FightAgainst* screen = testgame::requestedLayer<FightAgainst>();
    ASSERT_NE(screen, nullptr);

    engine::Sprite *background = nullptr, *player = nullptr, *opponent = nullptr;
    engine::Label *taunt = nullptr, *rule = nullptr;
    for (engine::Node* child : screen->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            (label->getString() == kRule ? rule : taunt) = label;
        } else if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s != screen->versusSprite) {
            // Of the sprites other than the versus picture, the backdrop alone has z-order 1; the
            // remaining two are told apart by the flip.
            if (s->getLocalZOrder() == 1) background = s;
            else (s->isFlippedX() ? opponent : player) = s;
        }
    }
    ASSERT_TRUE(background && player && opponent && taunt && rule && screen->versusSprite);
    EXPECT_NE(background->getTexture()->getPath().find("res/images/backscape/kelvarroBack.png"), std::string::npos);
    EXPECT_NE(screen->versusSprite->getTexture()->getPath().find("res/images/fighters/vs.png"), std::string::npos);

    // Checked before any frame runs, so these are starting places. The avatars stand a quarter of
    // the width outside, at 1136 x -0.25 = -284 and 1136 x 1.25 = 1420.
    testgame::expectPlacements({
        {"background", background, 568, 320, 1136, 640, 1},
        {"versus picture", screen->versusSprite, 1456, 376, 320, 224, 5},
        {"player's avatar", player, -284, 320, 256, 288, 2},
        {"opponent's avatar", opponent, 1420, 320, 256, 288, 2},
    });
    struct ExpectedLabel {
        engine::Label* label;
        float x, y, scale;
    } labels[] = {{taunt, 568, 170.4f, 2.56f}, {rule, 568, 512, 1.92f}};
    for (const ExpectedLabel& l : labels) {
        SCOPED_TRACE(l.label->getString());
        EXPECT_NEAR(l.label->getPositionX(), l.x, 0.01);
        EXPECT_NEAR(l.label->getPositionY(), l.y, 0.01);
        EXPECT_NEAR(l.label->getScaleX(), l.scale, 1e-4);
        EXPECT_NEAR(l.label->getScaleY(), l.scale, 1e-4);
        EXPECT_EQ(l.label->getLocalZOrder(), 2);
        EXPECT_EQ(l.label->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
        // Set in the versus screen's bitmap font: its own size is that of the same text in it.
        engine::RefPtr<engine::Label> same(
            engine::Label::createWithBMFont("fonts/bitmapFontTest3.fnt", l.label->getString()));
        // If the font gave no glyphs, both sizes would be zero and the comparison below would pass
        // for nothing.
        ASSERT_GT(same->getContentSize().width, 0);
        EXPECT_EQ(l.label->getContentSize(), same->getContentSize());
    }

    // At 3 s the picture is 224 high, so it grows to 224 x 1.5 / 100 = 3.36 by 4.5 s, when the
    // fight is asked for.
    r.stepSeconds(4.5);
    // The fight is requested but the versus screen still exists at this point, so its picture can
    // be read. Stepping further could leave the pointer dangling.
    ASSERT_NE(testgame::requestedLayer<game::HelloWorld>(), nullptr) << "the fight is asked for at 4.5 s";
    EXPECT_NEAR(screen->versusSprite->getScaleX(), 3.36, 1e-3);
    EXPECT_NEAR(screen->versusSprite->getScaleY(), 3.36, 1e-3);
}

// A tap anywhere, or the back key, opens the fight at once instead of after 4.5 s; once only.
TEST(VersusScreen, ATapOrTheBackKeySkipsToTheFight) {
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "tap");
        app::Runner r(testgame::headlessOptions(), true);
        ASSERT_NE(testgame::stepUntilShown<game::MenuScene>(r, 600), nullptr);
        engine::Director::getInstance()->replaceScene(FightAgainst::createScene("lumek", "hakkor", 1, 1, 0, 0));
        // Half a second in, far from the 270 frames after which the fight would open by itself.
        r.step(30);
        const size_t scenes = testgame::sceneChanges(r).size();
        const long at = r.frameNumber();
        if (byBackKey) r.back();
        else r.tap(100, 600);
        // The second press comes one frame after the first, when the fight has already been asked
        // for.
        r.step(1);
        if (byBackKey) r.back();
        else r.tap(100, 600);
        ASSERT_NE(testgame::stepUntilShown<game::HelloWorld>(r, 10), nullptr);
        // Gives a second request time to appear in the list of changes before it is counted.
        r.step(60);
        auto changes = testgame::sceneChanges(r);
        ASSERT_EQ(changes.size(), scenes + 1) << "one fight, however many taps";
        EXPECT_EQ(changes.back().scene, "HelloWorld");
        EXPECT_EQ(changes.back().transition, "fade");
        EXPECT_DOUBLE_EQ(changes.back().duration, 0.5);
        EXPECT_LE(changes.back().frame - at, 2);
        // Skipping has to set up the match just as the timed opening does: round 1 and the chosen
        // fighter.
        EXPECT_EQ(game::currentRound, 1);
        EXPECT_STREQ(game::fighterName, "lumek");
    }
}
