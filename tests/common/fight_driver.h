// A real fight for the fight tests: yoran (the player) against lumek (the computer), reached
// through the versus screen, with a scripted random source and helpers to read what the
// combatants show.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/director.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/system.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"
#include "screen_driver.h"

namespace fighttest {

// Hands out the draws a test scripts, then `fallback` (counted, so a test can tell whether a
// draw was taken at all).
class ScriptedRandom : public engine::RandomSource {
public:
    std::deque<uint32_t> arc;
    std::deque<long> lrand;
    uint32_t arcFallback = 0;
    long lrandFallback = 0;
    int arcTaken = 0, lrandTaken = 0;

    uint32_t arc4random() override {
        ++arcTaken;
        if (arc.empty()) return arcFallback;
        uint32_t v = arc.front();
        arc.pop_front();
        return v;
    }
    long lrand48() override {
        ++lrandTaken;
        if (lrand.empty()) return lrandFallback;
        long v = lrand.front();
        lrand.pop_front();
        return v;
    }
};

inline app::Options fightOptions(const std::string& writable) {
    app::Options o = testgame::headlessOptions();
    o.fight = "yoran,lumek";
    o.writableDir = writable;
    return o;
}

// A writable directory of the test's own, emptied.
inline std::string freshWritableDir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string dir = testing::TempDir() + "tf_fight_" + info->test_suite_name() + "_" + info->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir + "/";
}

struct Fight {
    std::string writable = freshWritableDir();
    app::Runner runner{fightOptions(writable), true};
    ScriptedRandom* random = nullptr;

    // Past the versus screen and the fade into round 1; the draws are scripted from then on.
    // Unless `brain`, the round start is taken off, so that the computer only does what the
    // test asks of it.
    explicit Fight(bool brain = false) {
        EXPECT_TRUE(runner.ok()) << runner.error();
        EXPECT_NE(testgame::stepUntilSettled<game::HelloWorld>(runner, 600), nullptr);
        auto source = std::make_unique<ScriptedRandom>();
        random = source.get();
        engine::setRandomSource(std::move(source));
        if (!brain && layer()) layer()->unschedule("roundStart");
    }
    ~Fight() { engine::setRandomSource(nullptr); }

    // A fresh fight scene in place of the running one, at once (each case of a table gets
    // its own round without another trip through the versus screen).
    void fresh(int round = 1, int fighterWins = 0, int computerWins = 0, bool brain = false) {
        engine::Director::getInstance()->replaceScene(
            game::HelloWorld::createScene("yoran", "lumek", 1, round, fighterWins, computerWins));
        runner.step(1);
        if (!brain && layer()) layer()->unschedule("roundStart");
        random->arc.clear();
        random->lrand.clear();
        random->arcTaken = random->lrandTaken = 0;
    }

    game::HelloWorld* layer() const { return game::_fightLayer; }
    game::GameHud* hud() const { return game::_hud; }
    engine::Sprite* player() const { return layer()->fighterSprite; }
    engine::Sprite* computer() const { return layer()->computerSprite; }
    void step(int frames = 1) { runner.step(frames); }
    // Until the combatants stand on the floor.
    void settle() { runner.step(40); }

    // Puts the two side by side at these x positions and lets them come to rest there.
    void place(float playerX, float computerX) {
        player()->setPositionX(playerX);
        computer()->setPositionX(computerX);
        settle();
    }

    // Leaves the loser one health point and has the winner throw at it: a knock-out on its way.
    void throwKnockOut(bool playerWins) {
        if (playerWins) {
            hud()->computerHealth = 1;
            layer()->fighterPowerThrow();
        } else {
            hud()->fighterHealth = 1;
            layer()->computerPowerThrow();
        }
    }
};

// Puts a hit box on the victim's centre (the owner's facing and reach aside), so that it
// reaches the victim's body when it switches on.
inline void aimAt(engine::Node* hitBox, const engine::Node* victim) {
    const engine::Vec2 world = victim->getParent()->convertToWorldSpace(victim->getPosition());
    hitBox->setPosition(hitBox->getParent()->convertToNodeSpace(world));
}

// Whether a sprite shows a frame of the animation under `key`.
inline bool shows(const engine::Sprite* sprite, const std::string& key) {
    const engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(key);
    if (!animation || !sprite) return false;
    for (const engine::SpriteFrame* frame : animation->getFrames())
        if (sprite->getSpriteFrame() == frame) return true;
    return false;
}

inline bool live(const engine::Node* hitBox) {
    return hitBox && hitBox->isVisible() && hitBox->getPhysicsBody() && hitBox->getPhysicsBody()->isEnabled();
}

// The standard-output lines of the game since the line count `from`.
inline std::vector<std::string> printedSince(const app::Runner& r, size_t from) {
    std::vector<std::string> out;
    auto lines = r.traceEvents("stdout");
    for (size_t i = from; i < lines.size(); ++i) out.push_back(testgame::field(lines[i], "text"));
    return out;
}

// The projectiles in flight: children of the fight layer with a body of tag 201 or 202.
inline std::vector<engine::Node*> projectiles(const game::HelloWorld* layer, int tag) {
    std::vector<engine::Node*> out;
    for (engine::Node* child : layer->getChildren())
        if (child->getPhysicsBody() && child->getPhysicsBody()->getTag() == tag) out.push_back(child);
    return out;
}

}  // namespace fighttest
