#include "game/hud/game_hud.h"

#include <cstdio>
#include <string>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "engine/system.h"
#include "game/assets.h"
#include "game/fight/match_state.h"
#include "game/hud/controls.h"
#include "game/layout.h"
#include "game/ui/panel.h"

namespace game {

namespace {

constexpr const char* kFont = assets::kTrueTypeFont;
constexpr float kSmallFontSize = 55;
constexpr float kLargeFontSize = 120;

// Falls in from `above`, rests 2.5 s at `rest`, goes back up and removes itself.
void dropInAndOut(engine::Node* node, const engine::Vec2& above, const engine::Vec2& rest) {
    node->setPosition(above);
    node->runAction(engine::Sequence::create({
        engine::EaseBounceIn::create(engine::MoveTo::create(0.2f, rest)),
        engine::DelayTime::create(2.5f),
        engine::EaseBounceIn::create(engine::MoveTo::create(0.2f, above)),
        engine::RemoveSelf::create(),
    }));
}

// A bar gauge of a picture at `percentage`, its filled part attached to the end `midpointX`
// (0 left, 1 right) and shrinking towards it.
engine::ProgressTimer* makeBar(const char* file, bool flipped, float percentage, float midpointX) {
    auto* picture = engine::Sprite::create(file);
    picture->setFlippedX(flipped);
    auto* bar = engine::ProgressTimer::create(picture);
    bar->setType(engine::ProgressTimer::Type::BAR);
    bar->setPercentage(percentage);
    bar->setMidpoint({midpointX, 0});
    bar->setBarChangeRate({1, 0});
    return bar;
}

engine::Sprite* makeAvatar(const char* stem, bool flipped) {
    auto* avatar = engine::Sprite::createWithSpriteFrameName(assets::avatarFrame(stem ? stem : ""));
    avatar->setFlippedX(flipped);
    return avatar;
}

}  // namespace

GameHud::~GameHud() {
    // Nothing may reach a HUD whose fight scene is gone.
    if (_hud == this) _hud = nullptr;
}

void GameHud::resizeNode(engine::Node* node, float w, float h) { game::resizeNode(node, w, h); }

bool GameHud::init() {
    if (!Layer::init()) return false;
    fighterWon = false;
    blockFighter = false;
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float ox = origin.x, oy = origin.y, W = size.width, H = size.height;
    engine::log("origin :%f - %f", ox, oy);

    addAttackButtons(ox, oy, W, H);
    engine::Menu* menu = makePauseMenu(ox, oy, W, H);
    addJoystick(ox, oy, H);

    // The attack buttons join the HUD directly, outside the menu, so that they never act as
    // menu items.
    addChild(punchButton, 40);
    addChild(kickButton, 41);
    addChild(jumpButton, 42);
    addChild(blockButton, 44);
    addChild(powerButton, 43);
    addChild(menu, 1);

    addGauges(ox, oy, W, H);
    addBanners(ox, oy, W, H);
    addPauseExtras(menu, ox, oy, W, H);
    fitControlsToScreen(this);
    addHints();
    setKeypadEnabled(true);
    schedule([this](float dt) { updateSigns(dt); }, 0, "signs");
    return true;
}

// Beside the Part's pause menu: a resume and a settings button (hidden like back and play
// again), the dim that darkens the fight behind the menu, and the sign that a pause key was
// heard before the round's start.
void GameHud::addPauseExtras(engine::Menu* menu, float ox, float oy, float W, float H) {
    auto add = [&](const char* text, int tag, float y, float w, float h, engine::MenuCallback cb) {
        engine::MenuItemSprite* item = makeTextButton(text, w, h, cb, 28);
        if (!item) return;
        item->setTag(tag);
        item->setVisible(false);
        item->setPosition(ox + W / 2, y);
        menu->addChild(item);
    };
    add("RESUME", kResumeButtonTag, oy + H * 50 / 100, H * 20 / 100, H * 10 / 100,
        [this](engine::Ref* sender) { resumeCall(sender); });
    add("SETTINGS", kSettingsButtonTag, oy + H * 50 / 100 - H * 15 / 100, H * 25 / 100, H * 8 / 100,
        [this](engine::Ref* sender) { settingsCall(sender); });

    auto* dim = engine::LayerColor::create({0, 0, 0, 150});
    dim->setContentSize({W, H});
    dim->setPosition(ox, oy);
    dim->setVisible(false);
    addChild(dim, -1, kPauseDimTag);

    engine::Node* soon = makeTextPlate("Pausing as the round starts", 24, engine::Color3B::WHITE, 170, 12, 4);
    const engine::Size box = soon->getContentSize();
    soon->setPosition(ox + W / 2 + 190 - box.width / 2, oy + H - 40 - box.height / 2);
    soon->setVisible(false);
    addChild(soon, 202, kPauseSoonTag);
}

// Punch, kick, power and jump form a diamond at the right edge; block sits in the middle of
// the bottom, invisible until the computer's power move shows it.
void GameHud::addAttackButtons(float ox, float oy, float W, float H) {
    auto make = [&](const assets::Button& pictures) {
        auto* button = engine::MenuItemImage::create(pictures.up, pictures.down, [](engine::Ref*) {});
        resizeNode(button, H * 15 / 100, H * 15 / 100);
        return button;
    };
    // Each button is placed by its own box, so that one missing picture moves no other button.
    auto place = [](engine::Node* button, auto at) {
        const engine::Size box = button->getBoundingBox().size;
        button->setPosition(at(box.width, box.height));
    };
    punchButton = make(assets::kPunchButton);
    place(punchButton, [&](float bw, float bh) { return engine::Vec2(ox + W - 2.5f * bw, oy + 1.5f * bh + 100); });
    kickButton = make(assets::kKickButton);
    place(kickButton, [&](float bw, float bh) { return engine::Vec2(ox + W - 1.5f * bw, oy + 2.5f * bh + 100); });
    powerButton = make(assets::kPowerButton);
    place(powerButton, [&](float bw, float bh) { return engine::Vec2(ox + W - 0.5f * bw, oy + 1.5f * bh + 100); });
    blockButton = make(assets::kBlockButton);
    place(blockButton, [&](float, float bh) { return engine::Vec2(ox + W / 2, oy + bh / 2 + 100); });
    blockButton->runAction(engine::FadeOut::create(0));
    jumpButton = make(assets::kJumpButton);
    place(jumpButton, [&](float bw, float bh) { return engine::Vec2(ox + W - 1.5f * bw, oy + bh / 2 + 100); });
}

// The pause button and its two hidden companions, in the HUD's one menu.
engine::Menu* GameHud::makePauseMenu(float ox, float oy, float W, float H) {
    auto* pause = engine::MenuItemImage::create(assets::kPauseButton.up, assets::kPauseButton.down,
                                                [this](engine::Ref* sender) { pauseCall(sender); });
    resizeNode(pause, H * 10 / 100, H * 10 / 100);
    pause->setPosition(ox + W * 50 / 100, oy + H - pause->getBoundingBox().size.height * 75 / 100);

    auto* back = engine::MenuItemImage::create(assets::kBackButton.up, assets::kBackButton.down,
                                               [this](engine::Ref* sender) { backCall(sender); });
    back->setTag(kBackButtonTag);
    back->setVisible(false);
    resizeNode(back, H * 20 / 100, H * 10 / 100);
    back->setPosition(ox + W * 25 / 100, oy + H * 50 / 100);

    auto* again = engine::MenuItemImage::create(assets::kPlayAgainButton.up, assets::kPlayAgainButton.down,
                                                [this](engine::Ref* sender) { playAgainCall(sender); });
    again->setTag(kPlayAgainButtonTag);
    again->setVisible(false);
    resizeNode(again, H * 20 / 100, H * 10 / 100);
    again->setPosition(ox + W * 75 / 100, oy + H * 50 / 100);

    // At (0, 0), so that the items' positions are the HUD's.
    auto* menu = engine::Menu::create({again, pause, back});
    menu->setPosition(0, 0);
    menu->setTag(kPauseMenuTag);
    return menu;
}

// Four arrows on a square pad in the bottom-left corner; every size is a fraction of the
// visible height so that the pad stays square.
void GameHud::addJoystick(float ox, float oy, float H) {
    auto add = [&](const char* file, float w, float h, int tag, int z, auto place) {
        auto* sprite = engine::Sprite::create(file);
        resizeNode(sprite, w, h);
        const engine::Size box = sprite->getBoundingBox().size;
        sprite->setPosition(place(box.width, box.height));
        addChild(sprite, z, tag);
        return sprite;
    };
    const float thin = H * 8 / 100, pad = H * 35 / 100;
    add(assets::kLeftArrow.up, thin, pad, kLeftArrowTag, 1,
        [&](float bw, float bh) { return engine::Vec2(ox + bw / 2, oy + bh); });
    add(assets::kRightArrow.up, thin, pad, kRightArrowTag, 1,
        [&](float bw, float bh) { return engine::Vec2(ox + pad - bw / 2, oy + bh); });
    add(assets::kUpArrow.up, pad, thin, kUpArrowTag, 1,
        [&](float bw, float bh) { return engine::Vec2(ox + bw / 2, oy + 20 + (H * 0.5f - bh / 2)); });
    add(assets::kDownArrow.up, pad, thin, kDownArrowTag, 1,
        [&](float bw, float bh) { return engine::Vec2(ox + bw / 2, oy - 20 + bh + 100); });
    joystickPad = add(assets::kJoystickBack, pad, pad, engine::Node::INVALID_TAG, 0,
                      [&](float bw, float bh) { return engine::Vec2(ox + bw / 2, oy + bh); });
}

// Avatars in the top corners, each side's health gauge on its back, the power gauge below it
// flush with the inner end, and the round-win markers on the power gauge's line.
void GameHud::addGauges(float ox, float oy, float W, float H) {
    auto* fighterAvatar = makeAvatar(fighterName, false);
    resizeNode(fighterAvatar, W * 10 / 100, W * 10 / 100);
    engine::Size box = fighterAvatar->getBoundingBox().size;
    fighterAvatar->setPosition(ox + box.width / 2, oy + H - box.height / 2);
    addChild(fighterAvatar, 2);

    auto* leftBack = engine::Sprite::create(assets::kHealthBarBack);
    resizeNode(leftBack, W * 35 / 100, H * 4 / 100);
    const engine::Size back = leftBack->getBoundingBox().size;
    leftBack->setPosition(ox + back.width / 2 + W * 10 / 100, oy + H - H * 12 / 100);
    addChild(leftBack, 1);

    auto* rightBack = engine::Sprite::create(assets::kHealthBarBack);
    rightBack->setFlippedX(true);
    resizeNode(rightBack, W * 35 / 100, H * 4 / 100);
    rightBack->setPosition(ox + W - rightBack->getBoundingBox().size.width / 2 - W * 10 / 100, oy + H - H * 12 / 100);
    addChild(rightBack, 1);

    auto* computerAvatar = makeAvatar(computerName, true);
    resizeNode(computerAvatar, W * 10 / 100, W * 10 / 100);
    box = computerAvatar->getBoundingBox().size;
    computerAvatar->setPosition(ox + W - box.width / 2, oy + H - box.height / 2);
    addChild(computerAvatar, 2);

    addFighterGauges(leftBack, back, H);
    addComputerGauges(rightBack, H);
}

// The player's side: attached to the end nearer the screen centre, the right one.
// `back`: the size of its gauge's back, taken before the back was placed.
void GameHud::addFighterGauges(engine::Sprite* leftBack, engine::Size back, float H) {
    fighterHealth = 100;
    fighterHealthBar = makeBar(assets::kHealthBar, false, fighterHealth, 1);
    resizeNode(fighterHealthBar, back.width, back.height);
    fighterHealthBar->setPosition(leftBack->getPosition());
    addChild(fighterHealthBar, 10);

    fighterPower = 0;
    fighterPowerBar = makeBar(assets::kPowerBar, false, fighterPower, 1);
    resizeNode(fighterPowerBar, back.width * 30 / 100, back.height / 2);
    fighterPowerBar->setPosition(
        leftBack->getPositionX() + back.width / 2 - fighterPowerBar->getBoundingBox().size.width / 2,
        leftBack->getPositionY() - H * 4 / 100);
    addChild(fighterPowerBar, 10);

    for (int i = 1; i <= currentFighterWon; ++i) markWin(false, i);
}

// The computer's side, mirrored: attached to its left end.
void GameHud::addComputerGauges(engine::Sprite* rightBack, float H) {
    computerHealth = 100;
    computerHealthBar = makeBar(assets::kHealthBar, true, computerHealth, 0);
    resizeNode(computerHealthBar, rightBack->getBoundingBox().size.width, rightBack->getBoundingBox().size.height);
    computerHealthBar->setPosition(rightBack->getPosition());
    addChild(computerHealthBar, 10);

    computerPower = 0;
    computerPowerBar = makeBar(assets::kPowerBar, true, computerPower, 0);
    resizeNode(computerPowerBar, rightBack->getBoundingBox().size.width * 30 / 100,
               rightBack->getBoundingBox().size.height / 2);
    computerPowerBar->setPosition(rightBack->getPositionX() - rightBack->getBoundingBox().size.width / 2 +
                                      computerPowerBar->getBoundingBox().size.width / 2,
                                  rightBack->getPositionY() - H * 4 / 100);
    addChild(computerPowerBar, 10);

    for (int i = 1; i <= currentComputerWon; ++i) markWin(true, i);
}

// The i-th round-win marker of a side: stepping inwards from its health gauge's outer end,
// three quarters of a marker apart, on its power gauge's line.
void GameHud::markWin(bool computer, int i) {
    engine::ProgressTimer* health = computer ? computerHealthBar : fighterHealthBar;
    engine::ProgressTimer* power = computer ? computerPowerBar : fighterPowerBar;
    if (!health || !power || i < 1) return;
    auto* marker = engine::Sprite::create(assets::kWinMarker);
    if (!marker) return;
    const float H = engine::Director::getInstance()->getVisibleSize().height;
    resizeNode(marker, H * 4 / 100, H * 4 / 100);
    const float half = health->getBoundingBox().size.width / 2;
    const float step = marker->getBoundingBox().size.width * 75 / 100 * float(i);
    marker->setPosition(computer ? health->getPositionX() + half - step : health->getPositionX() - half + step,
                        power->getPositionY());
    addChild(marker, 15);
}

// The "K.O" overlay, the round label, the "Game Paused" label, the fight music and the fight
// banner.
void GameHud::addBanners(float ox, float oy, float W, float H) {
    koLayer = engine::Layer::create();
    koLayer->setTag(kKoLayerTag);
    koLayer->setVisible(false);
    koLayer->setPosition(0, 0);
    const engine::TTFConfig small(kFont, kSmallFontSize), large(kFont, kLargeFontSize);
    auto* ko = engine::Label::createWithTTF(large, "K.O", engine::TextHAlignment::CENTER);
    ko->setPosition(ox + W * 50 / 100, oy + H * 40 / 100);
    ko->setColor(engine::Color3B::RED);
    koLayer->addChild(ko, 10);

    char text[32];
    std::snprintf(text, sizeof text, "Round %d", currentRound);
    auto* round = engine::Label::createWithTTF(small, text, engine::TextHAlignment::CENTER);
    round->setColor(engine::Color3B::WHITE);
    dropInAndOut(round, {ox + W * 50 / 100, oy + H * 125 / 100}, {ox + W / 2, oy + H * 15 / 100});
    addChild(round, 10);
    _dropIns.emplace_back(round);

    auto* paused = engine::Label::createWithTTF(small, "Game Paused", engine::TextHAlignment::CENTER);
    paused->setPosition(ox + W * 50 / 100, oy + H * 75 / 100);
    paused->setVisible(false);
    addChild(paused, 201, kPausedLabelTag);

    addChild(koLayer, 250);

    engine::Audio::getInstance()->playBackgroundMusic(assets::kFightMusic, true);

    engine::Sprite* banner;
    if (difficultyVal == 3) {
        banner = engine::Sprite::create(assets::kFinishBanner);
        resizeNode(banner, H * 70 / 100, H * 24 / 100);
    } else {
        banner = engine::Sprite::create(assets::kFightBanner);
        resizeNode(banner, H * 33 / 100, H * 24 / 100);
    }
    dropInAndOut(banner, {ox + W / 2, oy + H * 150 / 100}, {ox + W / 2, oy + H * 75 / 100});
    addChild(banner, 50);
    _dropIns.emplace_back(banner);

    // Below normal the banner says the level, just under it, dropping in and out with it.
    if (const char* level = currentLevel().banner; level && *level) {
        auto* label = engine::Label::createWithTTF(small, level, engine::TextHAlignment::CENTER);
        label->setColor(engine::Color3B::YELLOW);
        const float under = H * 75 / 100 - H * 12 / 100 - kSmallFontSize / 2;
        dropInAndOut(label, {ox + W / 2, oy + H * 150 / 100 - H * 12 / 100 - kSmallFontSize / 2},
                     {ox + W / 2, oy + under});
        addChild(label, 50, kLevelLabelTag);
        _dropIns.emplace_back(label);
    }
}

}  // namespace game
