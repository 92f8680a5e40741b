#include "game/shell/scene_flow.h"

#include <array>

#include "engine/sprite_frame.h"
#include "game/assets.h"
#include "game/fight/match_state.h"
#include "game/roster/helper_scene.h"
#include "game/roster/roster.h"
#include "game/setup/fight_against.h"
#include "game/shell/load_scene.h"
#include "game/shell/logo_video.h"

namespace game {

engine::Scene* firstScene() { return LoadScene::createScene(); }

engine::Scene* splashScene() { return Logovideo::createScene(); }

bool prepareFight(const std::string& stem1, const std::string& stem2, engine::Scene** out) {
    const int player = rosterIndexOf(stem1.c_str());
    const int computer = rosterIndexOf(stem2.c_str());
    if (player < 0 || computer < 0 || !out) return false;
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(assets::sheetList(stem1));
    frames->addSpriteFramesWithFile(assets::sheetList(stem2));
    HelperScene* registry = HelperScene::getInstance();
    registry->updateFighter1(registry->getFighterWithIndex(player));
    registry->updateFighter2(registry->getFighterWithIndex(computer));
    chosenDifficulty = 1;
    *out = FightAgainst::createScene(chosenDifficulty, 1, 0, 0);
    return *out != nullptr;
}

const char* const* rosterStems() {
    static const std::array<const char*, kRosterSize + 1> stems = [] {
        std::array<const char*, kRosterSize + 1> s{};
        for (int i = 0; i < kRosterSize; ++i) s[size_t(i)] = rosterStem(i);
        return s;
    }();
    return stems.data();
}

void resizeNode(engine::Node* node, float w, float h) {
    if (!node) return;
    // A node with no size (a picture that did not load) keeps its scale: dividing by its
    // zero width would give it an infinite scale and every node placed from it no position.
    const float width = node->getBoundingBox().size.width;
    if (width != 0) node->setScaleX(w / width);
    const float height = node->getBoundingBox().size.height;
    if (height != 0) node->setScaleY(h / height);
}

}  // namespace game
