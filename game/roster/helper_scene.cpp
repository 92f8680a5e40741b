/*
 * Creates the fighter records in roster order and turns numbered sprite frames into cached
 * animations. The first getInstance call runs init, which fills the list through
 * createRosterFighter; the records are then read by index, and the two picks are plain pointers to
 * them. Loading animations is a separate step that needs the fighter's sprite frames in the frame
 * cache beforehand, since it looks them up there by name.
 */
#include "game/roster/helper_scene.h"

#include "engine/animation.h"
#include "engine/sprite_frame.h"
#include "engine/system.h"
#include "game/roster/roster.h"

namespace game {

namespace {
HelperScene* _helperInstance = nullptr;

// Building a std::string from a null pointer is undefined, so a null part counts as empty text.
const char* orEmpty(const char* s) { return s ? s : ""; }
}  // namespace

std::string animationKey(const char* stem, const char* action, const char* suffix) {
    return std::string(orEmpty(stem)) + orEmpty(action) + orEmpty(suffix);
}

HelperScene* HelperScene::getInstance() {
    if (!_helperInstance) {
        _helperInstance = create();
        // This reference is not released here, so the registry stays alive between screens. If
        // creation fails, the pointer stays null and the next call tries again.
        if (_helperInstance) _helperInstance->retain();
    }
    return _helperInstance;
}

bool HelperScene::init() {
    if (!Layer::init()) return false;
    createCharectors();
    const Fighter* second = getFighterWithIndex(1);
    engine::log("tong nhan vat : %d , ten 1 :%s , sound:%s", getFighterCount(), second ? second->name : "",
                second ? second->painSound : "");
    return true;
}

void HelperScene::createCharectors() {
    // Clearing drops the list's references, so picks made before a second call must be made again.
    // A record that cannot be created is skipped, and those after it move down one index.
    fighters.clear();
    fighters.reserve(kRosterSize);
    for (int i = 0; i < kRosterSize; ++i)
        if (Fighter* f = createRosterFighter(i)) fighters.emplace_back(f);
}

Fighter* HelperScene::getFighterWithIndex(int index) const {
    if (index < 0 || index >= getFighterCount()) return nullptr;
    return fighters[size_t(index)].get();
}

void HelperScene::loadFighterAnimations(const char* stem, const char* suffix) {
    for (const assets::FighterAction& a : assets::kFighterActions)
        loadAnimationWithName(stem, a.action, 1, a.frames, a.delay, suffix);
}

void HelperScene::loadAnimationWithName(const char* stem, const char* action, int first, int last, float delay,
                                        const char* suffix) {
    auto* frameCache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    // With last below first the count could turn into a huge size_t, so nothing is reserved and
    // the loop adds nothing.
    if (last >= first) frames.reserve(size_t(last - first + 1));
    for (int n = first; n <= last; ++n) {
        const std::string frameName = assets::actionFrame(orEmpty(stem), orEmpty(action), n);
        // A missing frame is left out (the cache logs its name).
        if (engine::SpriteFrame* frame = frameCache->getSpriteFrameByName(frameName)) frames.push_back(frame);
    }
    if (frames.empty()) return;
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay, 1);
    if (animation) engine::AnimationCache::getInstance()->addAnimation(animation, animationKey(stem, action, suffix));
}

}  // namespace game
