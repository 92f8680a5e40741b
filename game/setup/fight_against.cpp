/*
 * Shows the two fighters' avatars, a taunt and the versus picture, then opens the fight.
 * createScene writes the names into shared variables before the layer exists, and addLogo, called
 * by init, builds the avatars from them. Two paths lead to leave: timerTick, once the versus
 * picture has grown, and skip, on a touch. leave checks the fight's files first and then lets
 * sceneflow change the screen a single time.
 */
#include "game/setup/fight_against.h"

#include <string>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/system.h"
#include "engine/touch.h"
#include "game/assets.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_hooks.h"
#include "game/fight/match_state.h"
#include "game/layout.h"
#include "game/setup/file_wait.h"
#include "game/roster/helper_scene.h"
#include "game/shell/scene_flow.h"

namespace game {

engine::Scene* FightAgainst::createScene(const char* fighterStem, const char* computerStem, int difficulty, int, int,
                                         int) {
    matchStarting(fighterStem, computerStem);
    // Both names must be copied before create(), whose init reads them back through addLogo.
    copyName(fighterNameAgainst, fighterStem);
    copyName(computerNameAgainst, computerStem);
    difficultyValAgainst = difficulty;
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

engine::Scene* FightAgainst::createScene(int difficulty, int round, int fighterWins, int computerWins) {
    HelperScene* registry = HelperScene::getInstance();
    // A side with no pick gives an empty name rather than a null pointer.
    const char* player = registry->fighter1 ? registry->fighter1->name : "";
    const char* computer = registry->fighter2 ? registry->fighter2->name : "";
    return createScene(player, computer, difficulty, round, fighterWins, computerWins);
}

// Each step draws afresh: 20 %, 32 %, 28.8 %, 15.36 % and 3.84 %.
const char* FightAgainst::drawTaunt() {
    // Two of ten values pass here: 20 %. The second test is reached in 80 % of cases and passes on
    // 0 .. 3, so 0.8 * 0.4 = 32 %; the third gives 0.8 * 0.6 * 0.6 = 28.8 %. Reusing one draw for
    // the whole chain would change these shares.
    if (engine::lrand48() % 10 <= 1) return "Show No Mercy!";
    if (engine::lrand48() % 10 <= 3) return "Finish Him Now!";
    if (engine::lrand48() % 10 <= 5) return "I Dare You!";
    if (engine::lrand48() % 10 <= 7) return "No Kidding!";
    return "Be Fast Or Be Dead!";
}

bool FightAgainst::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float W = size.width, H = size.height;

    auto* background = engine::Sprite::create(assets::kSelectBackground);
    resizeSprite(background, W, H);
    background->setPosition(origin.x + W / 2, origin.y + H / 2);
    addChild(background, 1);

    auto* taunt = engine::Label::createWithBMFont(assets::kVersusFont, drawTaunt(), engine::TextHAlignment::LEFT, 0,
                                                  engine::Vec2());
    // Text grows with the screen's height: at a height of 640 the taunt has scale 2.56 and the
    // rule below, with its 0.3, has 1.92.
    taunt->setScale(H * 0.4f / 100);
    taunt->setPosition(origin.x + W / 2, origin.y + H * 11 / 100 + 100);
    taunt->setTag(kLabelTag);
    // Changes green by -255 and red by 1 over 0.5 s; the reversed action takes the same amounts
    // back, so one blink lasts 1 s.
    auto* blink = engine::TintBy::create(0.5f, 1, -255, 0);
    taunt->runAction(engine::RepeatForever::create(engine::Sequence::create({blink, blink->reverse()})));
    addChild(taunt, 2);

    auto* rule = engine::Label::createWithBMFont(assets::kVersusFont, "3 Rounds to Win/Loose",
                                                 engine::TextHAlignment::LEFT, 0, engine::Vec2());
    rule->setScale(H * 0.3f / 100);
    rule->setPosition(origin.x + W / 2, origin.y + H * 80 / 100);
    rule->setTag(kLabelTag);
    addChild(rule, 2);

    schedule([this](float dt) { timerTick(dt); }, 3, "timer");
    // Sets versusSprite, which timerTick uses, so it has to run within init, before the first
    // tick.
    addLogo();

    auto* taps = engine::EventListenerTouchAllAtOnce::create();
    taps->onTouchesBegan = [this](const std::vector<engine::Touch*>&, engine::Event*) { skip(); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(taps, this);
    return true;
}

void FightAgainst::skip() { leave(nullptr); }

void FightAgainst::addLogo() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float W = size.width, H = size.height;

    versusSprite = engine::Sprite::create(assets::kVersus);
    // Both sides come from the screen's height, so the picture keeps its proportions on a wider
    // screen: at a height of 640 its box is 320 x 224.
    resizeSprite(versusSprite, H * 50 / 100, H * 35 / 100);
    const engine::Size box = versusSprite->getBoundingBox().size;
    // The centre starts one picture width past the right edge, so the picture is wholly out of
    // sight at first. Its height is a quarter of the box above the middle: 56 for a box 224 high.
    versusSprite->setPosition(origin.x + W + box.width, origin.y + H / 2 + box.height * 25 / 100);
    // Three actions run side by side: this endless orbit, the 1-s move to the middle, and two full
    // turns in that same second.
    versusSprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::OrbitCamera::create(2, 1, 0, 0, 360, 90, 90)})));
    versusSprite->runAction(engine::MoveTo::create(1, {origin.x + W / 2, versusSprite->getPositionY()}));
    versusSprite->runAction(engine::RotateBy::create(1, 720));
    auto* audio = engine::Audio::getInstance();
    audio->setBackgroundMusicVolume(1.0f);
    audio->playEffect(assets::kMakerSting);
    addChild(versusSprite, 5);

    // Both avatars come in from outside the screen under a back-in easing and end flush with
    // their edge.
    auto* player = engine::Sprite::createWithSpriteFrameName(assets::avatarFrame(fighterNameAgainst));
    if (player) {
        resizeSprite(player, H * 40 / 100, H * 45 / 100);
        // Measured after resizing, because the end position needs the width as drawn. At a screen
        // height of 640 that is 256, so the centre stops 128 from the left edge and the picture's
        // side meets it.
        const float bw = player->getBoundingBox().size.width;
        player->setPosition(origin.x - W * 25 / 100, origin.y + H * 50 / 100);
        player->runAction(
            engine::EaseBackIn::create(engine::MoveTo::create(1, {origin.x + bw / 2, origin.y + H * 50 / 100})));
        addChild(player, 2);
    }

    auto* opponent = engine::Sprite::createWithSpriteFrameName(assets::avatarFrame(computerNameAgainst));
    if (opponent) {
        opponent->setFlippedX(true);
        resizeSprite(opponent, H * 40 / 100, H * 45 / 100);
        const float bw = opponent->getBoundingBox().size.width;
        // The player's path mirrored: with an origin of 0 and a width of 1000 it starts at 1250,
        // and a picture 256 wide stops at 1000 - 128 = 872.
        opponent->setPosition(origin.x + W * 125 / 100, origin.y + H * 50 / 100);
        opponent->runAction(
            engine::EaseBackIn::create(engine::MoveTo::create(1, {origin.x + W - bw / 2, origin.y + H * 50 / 100})));
        addChild(opponent, 2);
    }
}

// At 3 s: the zap, and the versus picture grows for 1.5 s before the fight opens.
void FightAgainst::timerTick(float) {
    engine::Audio::getInstance()->playEffect(assets::kZapSound);
    // The entry's two turns have ended by now, so the box is measured upright. ScaleTo takes a
    // target scale, not a factor on the present one: a box 224 high gives 224 * 1.5 / 100 = 3.36
    // for both directions.
    const float scale = versusSprite->getBoundingBox().size.height * 1.5f / 100;
    // The repeating sequence calls leave again after each 1.5 s; once the screen has been left,
    // such a call returns at its first test.
    versusSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(1.5f, scale), engine::CallFuncN::create([this](engine::Node* n) { leave(n); })})));
}

// Once: the growing picture's sequence repeats, and a skip may come before it.
void FightAgainst::leave(engine::Node*) {
    if (_left) return;
    // In the browser the fight's files may still be coming: the screen stays, with a wait
    // sign, until they are in (tried again each frame).
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    // The names are those createScene stored. The list covers the whole match, not just this
    // screen's pictures, because the fight opens next.
    if (!filesAreIn(this, filesOfAMatch(fighterNameAgainst, computerNameAgainst), origin.x + size.width / 2,
                    [this] { leave(nullptr); }))
        return;
    // Set after the file check, since a retry must get past the first test, and before the scene
    // change, so that a further call during it does nothing.
    _left = true;
    sceneflow::versusToFight();
}

// Typed fronts for resizeNode, which ignores a null node and leaves the scale alone in a direction
// where the node has no size.
void FightAgainst::resizeSprite(engine::Sprite* sprite, float w, float h) { resizeNode(sprite, w, h); }
void FightAgainst::resizeLabel(engine::Label* label, float w, float h) { resizeNode(label, w, h); }
void FightAgainst::resizeMenuLabel(engine::MenuItemLabel* item, float w, float h) { resizeNode(item, w, h); }

}  // namespace game
