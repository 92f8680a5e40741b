/*
 * Checks the fighter registry in three ways: what it holds, what it puts in the animation cache,
 * and what it logs while being built. The registry and the sprite-frame and animation caches are
 * shared by the whole process, so a test that counts entries empties the animation cache first and
 * clears it again at the end. Each test starts its own runner before touching them, since the
 * sprite sheets are loaded by then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/sprite_frame.h"
#include "game/roster/helper_scene.h"
#include "screen_driver.h"

using game::HelperScene;

TEST(Registry, HoldsTheTwelveRecordsInRosterOrderAndTheTwoPicks) {
    app::Runner r(testgame::headlessOptions());
    HelperScene* registry = HelperScene::getInstance();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(HelperScene::getInstance(), registry) << "one registry for the whole run";
    EXPECT_EQ(registry->getFighterCount(), 12);
    EXPECT_STREQ(registry->getFighterWithIndex(0)->name, "yoran");
    EXPECT_STREQ(registry->getFighterWithIndex(11)->name, "ezzrak");

    // Both picks take the same record: the registry itself does not stop a fighter from meeting
    // itself.
    registry->updateFighter1(registry->getFighterWithIndex(3));
    registry->updateFighter2(registry->getFighterWithIndex(3));
    EXPECT_STREQ(registry->fighter1->name, "nivrek");
    EXPECT_STREQ(registry->fighter2->name, "nivrek");
    // The records outlive frames and the scene runner's reset: nothing but the registry holds them.
    r.step(2);
    // Compares pointers after the reset, so a registry that rebuilt equal records at new addresses
    // would fail here.
    engine::Director::reset();
    EXPECT_EQ(HelperScene::getInstance()->getFighterWithIndex(3), registry->fighter1);
    EXPECT_STREQ(registry->fighter1->name, "nivrek");
}

TEST(Registry, RegistersTheSeventeenAnimationsOfOneSide) {
    app::Runner r(testgame::headlessOptions());  // the loading screen loads every sheet
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("res/images/wobba.plist"));
    auto* cache = engine::AnimationCache::getInstance();
    // Starts from an empty cache so that its size can be checked exactly: one player idle plus the
    // 17 computer keys makes 18.
    cache->removeAllAnimations();
    // The player's idle set by an earlier fight, which the computer's registration must leave alone.
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("wobbaidle1.png");
    ASSERT_NE(frame, nullptr);
    // A single frame is enough, because only the identity of this object is compared later.
    engine::Animation* playersIdle = engine::Animation::createWithSpriteFrames({frame}, 0.5f, 1);
    cache->addAnimation(playersIdle, "wobbaidle");

    struct Expected {
        const char* action;
        int frames;
        float seconds;  // one run
    } expected[] = {
        {"idle", 3, 0.54f},   {"walk", 5, 0.75f},    {"power", 6, 1.2f},     {"kick", 3, 0.3f},
        {"punch", 2, 0.16f},  {"jump", 5, 0.75f},    {"sit", 2, 0.2f},       {"sitpunch", 2, 0.2f},
        {"sitkick", 2, 0.2f}, {"blocklow", 2, 0.3f}, {"blockhigh", 2, 0.3f}, {"powerhit", 4, 0.8f},
        {"kickhit", 2, 0.3f}, {"punchhit", 2, 0.3f}, {"sithit", 2, 0.3f},    {"lost", 2, 0.8f},
        {"won", 4, 1.6f},
    };
    HelperScene* registry = HelperScene::getInstance();
    // The second pass shows that registering again replaces the entries under the same keys: the
    // size stays at 18.
    for (int pass = 1; pass <= 2; ++pass) {
        registry->loadFighterAnimations("wobba", "computer");
        EXPECT_EQ(cache->size(), 1u + 17u) << "pass " << pass << ": exactly the 17 computer keys, once each";
        for (const auto& e : expected) {
            const std::string key = std::string("wobba") + e.action + "computer";
            engine::Animation* a = cache->getAnimation(key);
            ASSERT_NE(a, nullptr) << key;
            ASSERT_EQ(a->getFrames().size(), size_t(e.frames)) << key;
            // The duration covers the whole run, not one frame: idle has 3 frames in 0.54 s, so
            // 0.18 s each.
            EXPECT_NEAR(a->getDuration(), e.seconds, 1e-5) << key;
            EXPECT_EQ(a->getLoops(), 1u) << key;
            auto* first = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(std::string("wobba") +
                                                                                        e.action + "1.png");
            EXPECT_EQ(a->getFrames().front(), first) << key << " starts with its frame 1";
        }
        EXPECT_EQ(cache->getAnimation("wobbaidle"), playersIdle) << "the player's set is untouched";
    }
    cache->removeAllAnimations();
}

// Building the roster writes two diagnostic lines: Yoran's punch sound as its record is set
// up, then the count with the second record's name and pain sound.
TEST(Registry, CreationLogsTheRosterItBuilt) {
    app::Runner r(testgame::headlessOptions(), true);
    // Lines logged before this point are skipped, so only those written by create() below are
    // compared.
    const size_t before = r.traceEvents("log").size();
    // Builds a second registry beside the shared one, because getInstance() could return one that
    // was built, and logged, earlier.
    engine::RefPtr<HelperScene> registry(HelperScene::create());
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->getFighterCount(), 12);
    std::vector<std::string> lines;
    auto logs = r.traceEvents("log");
    for (size_t i = before; i < logs.size(); ++i) lines.push_back(testgame::field(logs[i], "text"));
    const std::vector<std::string> expected = {
        "ok LOGO res/sounds/girlPunch.mp3",
        "tong nhan vat : 12 , ten 1 :lumek , sound:res/sounds/pain2.mp3",
    };
    EXPECT_EQ(lines, expected);
    // Lets go of the extra registry and empties the pool while the runner still exists.
    registry.reset();
    engine::AutoreleasePool::drain();
}
