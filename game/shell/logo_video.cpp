/*
 * Runs two timed splash screens, one after the other. Each builds its pictures in init, waits four
 * seconds for a scheduled tick and then goes on through sceneflow, passing a callback that strips
 * the old layer. The first has a closing step: its tick only starts the ball growing, and the end
 * of that growth leaves the screen, about 5.5 s after the start.
 */
#include "game/shell/logo_video.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/media.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/system.h"
#include "game/assets.h"
#include "game/layout.h"
#include "game/shell/scene_flow.h"

namespace game {

namespace {
constexpr float kSplashSeconds = 4.0f;
}  // namespace

// ---- first splash ----------------------------------------------------------------------

engine::Scene* Logovideo::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

bool Logovideo::init() {
    if (!Layer::init()) return false;
    schedule([this](float dt) { tick(dt); }, kSplashSeconds, "tick");
    addLogo();
    auto* audio = engine::Audio::getInstance();
    audio->setBackgroundMusicVolume(1.0f);
    audio->playEffect(assets::kMakerSting);
    setKeypadEnabled(true);
    return true;
}

// Has to run before tick, which uses logoBall. Sizes are set before positions because the starting
// places are worked out from the resized bounding boxes.
void Logovideo::addLogo() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float W = size.width, H = size.height;

    auto* logo = engine::Sprite::create(assets::kMakerLogo);
    resizeSprite(logo, H * 0.45f, H * 0.40f);
    // The centre is half a width past the right edge, so the logo starts just out of sight.
    logo->setPosition(origin.x + W + logo->getBoundingBox().size.width / 2, origin.y + H / 2);
    addChild(logo, 1);

    logoBall = engine::Sprite::create(assets::kMakerLogoBall);
    resizeSprite(logoBall, H * 0.40f, H * 0.40f);
    const engine::Size ball = logoBall->getBoundingBox().size;
    logoBall->setPosition(origin.x + W + ball.width, origin.y + H / 2 + ball.height * 25 / 100);
    addChild(logoBall, 5);
    // These three run together: the orbit repeats every 2 s, while the slide and the spin both end
    // after 1 s, the spin after two full turns, so the ball stops at the angle it began with.
    logoBall->runAction(engine::RepeatForever::create(engine::OrbitCamera::create(2, 1, 0, 0, 360, 90, 90)));
    logoBall->runAction(engine::MoveTo::create(1, {origin.x + W / 2, logoBall->getPositionY()}));
    logoBall->runAction(engine::RotateBy::create(1, 720));

    logo->runAction(engine::MoveTo::create(0.5f, {origin.x + W / 2, logo->getPositionY()}));
}

// At 4 s: the ball grows for 1.5 s, then the screen is left.
void Logovideo::tick(float) {
    engine::Audio::getInstance()->playEffect(assets::kZapSound);
    // The target scale comes from the ball's present height: a box 256 high gives 256 * 1.5 / 100
    // = 3.84.
    const float scale = logoBall->getBoundingBox().size.height * 1.5f / 100;
    logoBall->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(1.5f, scale), engine::CallFunc::create([this] { leave(); })})));
}

// The children come off first, then the layer, and the cached data is purged last, when the
// splash's sprites are out of the scene.
void Logovideo::leave() {
    engine::RefPtr<Logovideo> keep(this);  // the layer leaves its scene below
    sceneflow::firstSplashToSecond([this] {
        removeAllChildren();
        removeFromParentAndCleanup(true);
        engine::purgeCachedData();
    });
}

void Logovideo::resizeSprite(engine::Sprite* sprite, float w, float h) { resizeNode(sprite, w, h); }
void Logovideo::resizeLabel(engine::Label* label, float w, float h) { resizeNode(label, w, h); }
void Logovideo::resizeMenuLabel(engine::MenuItemLabel* item, float w, float h) { resizeNode(item, w, h); }

// ---- second splash ---------------------------------------------------------------------

engine::Scene* Logovideo2::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

bool Logovideo2::init() {
    if (!Layer::init()) return false;
    schedule([this](float dt) { tick(dt); }, kSplashSeconds, "tick");
    addLogo();
    setKeypadEnabled(true);
    return true;
}

void Logovideo2::addLogo() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();

    auto* picture = engine::Sprite::create(assets::kSplashPicture);
    resizeSprite(picture, size.width, size.height);
    picture->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
    addChild(picture, 1);
    // The zero-length fade out makes the picture transparent first, so that the fade in has
    // something to do. It is fully shown after 2 s and stays so until the tick at 4 s.
    picture->runAction(engine::Sequence::create({engine::FadeOut::create(0), engine::FadeIn::create(2)}));
}

// At 4 s: on to the loading screen.
void Logovideo2::tick(float) {
    engine::RefPtr<Logovideo2> keep(this);  // the layer leaves its scene below
    // Left straight from the tick, with no closing animation and no purge of cached data in the
    // callback.
    sceneflow::secondSplashToLoading([this] {
        removeAllChildren();
        removeFromParentAndCleanup(true);
    });
}

void Logovideo2::resizeSprite(engine::Sprite* sprite, float w, float h) { resizeNode(sprite, w, h); }
void Logovideo2::resizeLabel(engine::Label* label, float w, float h) { resizeNode(label, w, h); }
void Logovideo2::resizeMenuLabel(engine::MenuItemLabel* item, float w, float h) { resizeNode(item, w, h); }

}  // namespace game
