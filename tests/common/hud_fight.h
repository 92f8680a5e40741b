// A fight for the HUD tests: round 1 (or the round asked for) of yoran against lumek, opened
// straight from the registry's picks without the versus screen, with the touch and trace
// helpers the HUD tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"
#include "screen_driver.h"

namespace hudtest {

inline constexpr float kRoundStartFrames = 150;  // 2.5 s

struct MatchSetup {
    int round = 1, fighterWins = 0, computerWins = 0, difficulty = 1;
};

inline app::Options fightOptions() {
    app::Options o = testgame::headlessOptions();
    o.fight = "yoran,lumek";  // loads both sheets and fills the registry's two slots
    return o;
}

struct Fight {
    app::Runner runner;

    explicit Fight(MatchSetup m = {}) : Fight(m, fightOptions()) {}
    // The same fight with options of the test's own (another asset tree, say).
    Fight(MatchSetup m, const app::Options& options) : runner(options, true) {
        EXPECT_TRUE(runner.ok()) << runner.error();
        engine::Director::getInstance()->replaceScene(
            game::HelloWorld::createScene("yoran", "lumek", m.difficulty, m.round, m.fighterWins, m.computerWins));
        runner.step(1);
    }
    game::GameHud* hud() const { return game::_hud; }
    game::HelloWorld* layer() const { return game::_fightLayer; }

    // The controls work from the round start on; the computer brain starts with it.
    void startRound() { runner.step(int(kRoundStartFrames)); }
    // The controls at once, without the round start, so that the computer brain stays off and
    // only the player's own input moves anything.
    void openControls() { game::gamePause = false; }

    // One finger: began, moved and ended each come as an event of their own in the next frame.
    void began(int id, engine::Vec2 p) { runner.touch(engine::TouchPhase::Began, id, p.x, p.y), runner.step(1); }
    void moved(int id, engine::Vec2 p) { runner.touch(engine::TouchPhase::Moved, id, p.x, p.y), runner.step(1); }
    void ended(int id, engine::Vec2 p) { runner.touch(engine::TouchPhase::Ended, id, p.x, p.y), runner.step(1); }
    void tap(engine::Vec2 p) { runner.tap(p.x, p.y), runner.step(2); }

    size_t soundCount() const { return testgame::sounds(runner).size(); }
    // Sounds played since the count `from`.
    std::vector<std::string> soundsSince(size_t from) const {
        std::vector<std::string> out;
        auto all = testgame::sounds(runner);
        for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].file);
        return out;
    }
};

// The picture file a sprite shows ("res/images/buttons/leftButtonDown.png").
inline std::string pictureOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    if (!sprite || !sprite->getTexture()) return {};
    const std::string& path = sprite->getTexture()->getPath();
    const size_t at = path.find("res/");
    return at == std::string::npos ? path : path.substr(at);
}

inline engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

}  // namespace hudtest
