/*
 * Runs the training fight's menu, its per-frame measurements and the answers the fight asks for.
 * init() registers the layer in g_training, and the free functions at the end reach it through
 * trainingLayer(), falling back to false or the given level when there is none. The fight reports
 * contacts, inputs and emptied health to the layer. tick() counts frames, samples the shared idle
 * and direction flags, and closes an exchange once both sides are free. Pausing works on two
 * shared states, gamePause and the director, so every pause has to be undone by the layer that
 * made it.
 */
#include "game/fight/training.h"

#include <cmath>
#include <cstdio>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/physics.h"
#include "engine/progress.h"
#include "game/assets.h"
#include "game/fight/fight_internal.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"

namespace game {

bool trainingMode = false;

namespace {

// Set by a layer's init() and cleared by its destructor; not owned.
TrainingLayer* g_training = nullptr;

constexpr float kMenuFontSize = 22, kInfoFontSize = 20;
// Two rows below the gauges (their lower line is at 537.6), then what the exchange measured,
// and the inputs' list on the left, downwards.
constexpr float kMenuY = 508, kMenuY2 = 474;
constexpr float kExchangeY = 440;
constexpr float kInputsTop = 455;
constexpr size_t kInputsKept = 10;
constexpr float kRefillDelay = 2;  // s after a health ran out
// The outlines players know: bodies blue, live hit boxes red (a hit box is in the world only
// while it is live).
constexpr engine::Color4B kBodyColor{40, 110, 255, 255}, kHitBoxColor{255, 40, 40, 255};

// A tag counts when it lies between kFighterPunch and 602 and its last two digits are 00 to 02:
// 602 gives 2 and passes, 550 gives 50 and does not.
bool isHitBox(int tag) { return tag >= tags::kFighterPunch && tag <= 602 && tag % 100 <= 2; }

// The order in which the menu's button steps through the opponents. Each enumerator must be
// listed, because nextOpponent() searches for the current one without a bound.
const TrainingOpponent kOpponents[] = {TrainingOpponent::Stand,        TrainingOpponent::Crouch,
                                       TrainingOpponent::Jump,         TrainingOpponent::BlockAll,
                                       TrainingOpponent::BrainNormal,  TrainingOpponent::BrainEasy,
                                       TrainingOpponent::BrainBeginner};

}  // namespace

const char* trainingOpponentName(TrainingOpponent o) {
    switch (o) {
        case TrainingOpponent::Stand: return "stand";
        case TrainingOpponent::Crouch: return "crouch";
        case TrainingOpponent::Jump: return "jump";
        case TrainingOpponent::BlockAll: return "block all";
        case TrainingOpponent::BrainNormal: return "brain (normal)";
        case TrainingOpponent::BrainEasy: return "brain (easy)";
        case TrainingOpponent::BrainBeginner: return "brain (beginner)";
    }
    return "?";
}

// Needs the mode as well as a layer: one that is still alive after trainingMode is cleared is no
// longer handed out.
TrainingLayer* trainingLayer() { return trainingMode ? g_training : nullptr; }

// The index is checked before it is used as an Item, and *at is written only when the result is
// true.
bool trainingItemCentre(int item, engine::Vec2* at) {
    TrainingLayer* training = trainingLayer();
    if (!training || item < 0 || item >= TrainingLayer::kItems || !training->item(TrainingLayer::Item(item)))
        return false;
    // The item's position is relative to its menu, so the parent converts it.
    const engine::MenuItemLabel* node = training->item(TrainingLayer::Item(item));
    *at = node->getParent()->convertToWorldSpace(node->getPosition());
    return true;
}

TrainingLayer::~TrainingLayer() {
    // If a newer layer has registered itself in the meantime, its pointer must stay.
    if (g_training == this) g_training = nullptr;
    // The director outlives this layer; left paused, it would hold up whatever runs next.
    if (_paused) engine::Director::getInstance()->resume();
}

bool TrainingLayer::init() {
    if (!Layer::init()) return false;
    g_training = this;
    const engine::TTFConfig menuFont(assets::kTrueTypeFont, kMenuFontSize),
        infoFont(assets::kTrueTypeFont, kInfoFontSize);
    struct Entry {
        Item item;
        float x, y;
    };
    const Entry entries[] = {
        {Boxes, 260, kMenuY},   {Power, 470, kMenuY},  {Opponent, 760, kMenuY},
        {Refill, 420, kMenuY2}, {Pause, 568, kMenuY2}, {Step, 716, kMenuY2},
    };
    std::vector<engine::MenuItem*> items;
    for (const Entry& e : entries) {
        auto* label = engine::Label::createWithTTF(menuFont, " ", engine::TextHAlignment::CENTER);
        label->setColor(engine::Color3B::YELLOW);
        // Copied for the callback, which runs long after the loop's reference and the local table
        // are gone.
        const Item which = e.item;
        auto* item = engine::MenuItemLabel::create(label, [this, which](engine::Ref*) {
            switch (which) {
                case Boxes: setShowBoxes(!_boxes); break;
                case Power: setKeepPowerFull(!_powerFull); break;
                case Opponent: nextOpponent(); break;
                case Refill: refill(); break;
                case Pause: setPaused(!_paused); break;
                case Step: stepOneFrame(); break;
                case kItems: break;
            }
        });
        item->setPosition(e.x, e.y);
        _items[e.item] = item;
        items.push_back(item);
    }
    auto* menu = engine::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    addChild(menu, 1);

    _exchangeLabel = engine::Label::createWithTTF(infoFont, " ", engine::TextHAlignment::CENTER);
    _exchangeLabel->setPosition(568, kExchangeY);
    addChild(_exchangeLabel, 1);
    _inputsLabel = engine::Label::createWithTTF(infoFont, " ", engine::TextHAlignment::LEFT);
    // Anchored at its top left corner, so the list grows downwards from kInputsTop as lines are
    // added.
    _inputsLabel->setAnchorPoint({0, 1});
    _inputsLabel->setPosition(10, kInputsTop);
    addChild(_inputsLabel, 1);

    // Only now do the items exist: before this they bear a blank, and Step would be left enabled
    // although nothing is paused.
    showSettings();
    showExchange();
    // Interval 0 asks for a call on every frame; the frame numbers and the advantage are counted
    // in these calls.
    schedule([this](float dt) { tick(dt); }, 0, "trainingTick");
    return true;
}

// ---- settings ----------------------------------------------------------------------------

void TrainingLayer::showSettings() {
    auto text = [&](Item i, const std::string& s) {
        if (_items[i]) _items[i]->setString(s);
    };
    text(Boxes, std::string("Boxes: ") + (_boxes ? "on" : "off"));
    text(Power, std::string("Power full: ") + (_powerFull ? "on" : "off"));
    text(Opponent, std::string("Opponent: ") + trainingOpponentName(_opponent));
    text(Refill, "Refill");
    text(Pause, _paused ? "Resume" : "Pause");
    text(Step, "Step");
    if (_items[Step]) _items[Step]->setEnabled(_paused);
}

void TrainingLayer::setOpponent(TrainingOpponent o) {
    // Stored before the brain is rescheduled, so that trainingLevelOr() already answers for the
    // new opponent when the interval is read.
    _opponent = o;
    // The brain's interval is its level's: a running brain is scheduled again at it.
    if (_fightLayer && _fightLayer->isScheduled("computerBrain")) {
        HelloWorld* fight = _fightLayer;
        fight->unschedule("computerBrain");
        fight->schedule([fight](float dt) { fight->computerBrain(dt); }, currentLevel().brainInterval, "computerBrain");
    }
    showSettings();
}

void TrainingLayer::nextOpponent() {
    size_t i = 0;
    while (kOpponents[i] != _opponent) ++i;
    // Wraps at the end: from the brain at beginner level, index 6, (6 + 1) % 7 gives 0, standing.
    setOpponent(kOpponents[(i + 1) % std::size(kOpponents)]);
}

void TrainingLayer::setShowBoxes(bool on) {
    _boxes = on;
    applyBoxes();
    showSettings();
}

void TrainingLayer::applyBoxes() {
    engine::Scene* scene = getScene();
    engine::PhysicsWorld* world = scene ? scene->getPhysicsWorld() : nullptr;
    // Outside a scene with a physics world only _boxes keeps the choice; the first tick applies
    // it.
    if (!world) return;
    world->setDebugDrawMask(_boxes ? engine::PhysicsWorld::kDebugDrawShapes : engine::PhysicsWorld::kDebugDrawNone);
    world->setDebugColors(
        [](const engine::PhysicsBody& body) { return isHitBox(body.getTag()) ? kHitBoxColor : kBodyColor; });
}

void TrainingLayer::setKeepPowerFull(bool on) {
    // tick() does the filling, so switching this off merely ends the topping up and takes no power
    // away.
    _powerFull = on;
    showSettings();
}

void TrainingLayer::refill() {
    // A refill by hand also cancels the delayed one, which would otherwise restore health lost
    // since.
    unschedule("refill");
    if (!_hud) return;
    _hud->fighterHealth = _hud->computerHealth = 100;
    if (_hud->fighterHealthBar) _hud->fighterHealthBar->setPercentage(100);
    if (_hud->computerHealthBar) _hud->computerHealthBar->setPercentage(100);
}

void TrainingLayer::healthRanOut() {
    // Further calls during the wait do not restart it: health gone at 0 s and reported again at 1
    // s is still refilled at 2 s.
    if (!isScheduled("refill")) scheduleOnce([this](float) { refill(); }, kRefillDelay, "refill");
}

// Paused, the fight's steps stand still and its controls do nothing; this menu still works.
void TrainingLayer::setPaused(bool paused) {
    // Pausing twice would save the gamePause set here as the earlier value, and resuming would
    // then leave the game paused.
    if (paused == _paused) return;
    auto* director = engine::Director::getInstance();
    _paused = paused;
    // A step still pending would make the next tick pause the director again after a resume.
    _stepping = false;
    if (paused) {
        _pauseKeptGamePause = gamePause;
        gamePause = true;
        director->pause();
    } else {
        gamePause = _pauseKeptGamePause;
        director->resume();
    }
    showSettings();
}

// The runner looks at the pause once a frame, after the input: resumed here, the frame runs
// its actions, routines and physics, and the tick of that frame pauses the next.
void TrainingLayer::stepOneFrame() {
    if (!_paused) return;
    // Only the director is released for the step; _paused and gamePause stay set, so the menu goes
    // on offering Resume.
    _stepping = true;
    engine::Director::getInstance()->resume();
}

// ---- what each frame measures --------------------------------------------------------------

void TrainingLayer::contact(const char* result, float computerLost, float fighterLost) {
    if (!result) return;
    const std::string r = result;
    if (r != "hit" && r != "block") return;
    // Both busy marks begin at the contact's frame, so a side that is never seen busy counts as
    // free from there.
    if (!_exchange.active) _exchange = Exchange{true, _frame, _frame, _frame, 0, 0};
    // Only the computer's losses count: a block without loss, or a hit on the player, opens an
    // exchange but adds neither damage nor a hit.
    if (computerLost > 0) {
        _exchange.damage += computerLost;
        ++_exchange.hits;
    }
    (void)fighterLost;
}

void TrainingLayer::input(const char* name) { noteInput(name); }

void TrainingLayer::noteInput(const std::string& name) {
    std::string line = "frame ";
    line += std::to_string(_frame);
    line += ' ';
    line += name;
    _inputs.push_front(std::move(line));
    // One line is added per call, so dropping one is enough to keep the limit.
    if (_inputs.size() > kInputsKept) _inputs.pop_back();
    std::string text;
    for (const std::string& line : _inputs) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    _inputsLabel->setString(text.empty() ? " " : text);
}

void TrainingLayer::tick(float) {
    if (_stepping) {
        _stepping = false;
        engine::Director::getInstance()->pause();
    }
    // init() may run before the layer is in a scene, so the drawing is set up at the first tick.
    if (_frame == 0) applyBoxes();
    // Counted before the directions are read, so they carry this frame's number; a name that comes
    // through input() between ticks carries the last tick's.
    ++_frame;
    if (_powerFull && _hud) {
        _hud->fighterPower = 100;
        if (_hud->fighterPowerBar) _hud->fighterPowerBar->setPercentage(100);
    }
    // The joystick's directions and the block area, as they are pressed.
    const bool held[5] = {left, right, up, down, blockFighter};
    // Same order as held and _held; the three are read by one index.
    static const char* const names[5] = {"left", "right", "up", "down", "block"};
    for (int i = 0; i < 5; ++i) {
        // Only the change from released to held is listed, so a direction held for 30 frames gives
        // one line.
        if (held[i] && !_held[i]) noteInput(names[i]);
        _held[i] = held[i];
    }
    if (!_exchange.active) return;
    // Each mark ends up at the last frame on which that side was not idle.
    if (!fighterIdle) _exchange.fighterBusy = _frame;
    if (!computerIdle) _exchange.computerBusy = _frame;
    // With a start at frame 100 the exchange can close at 102 at the earliest, so a side whose
    // idle flag drops only just after the contact is still caught.
    if (fighterIdle && computerIdle && _frame > _exchange.start + 1) {
        // Player last busy at frame 110 and computer at 113 gives "+3": the player was free three
        // frames sooner. Equal marks give "+0".
        const long advantage = _exchange.computerBusy - _exchange.fighterBusy;
        char text[24];
        std::snprintf(text, sizeof text, "%+ld", advantage);
        _advantage = text;
        _lastDamage = _exchange.damage;
        _lastHits = _exchange.hits;
        _exchange.active = false;
        showExchange();
    }
}

void TrainingLayer::showExchange() {
    // Empty means nothing has been measured yet, since even an even exchange leaves "+0" here.
    if (_advantage.empty()) {
        _exchangeLabel->setString("Hit or block to see the frame advantage");
        return;
    }
    char damage[32];
    std::snprintf(damage, sizeof damage, "%.1f", _lastDamage);
    _exchangeLabel->setString("Frame advantage " + _advantage + "   Damage " + damage + "   Hits in a row " +
                              std::to_string(_lastHits));
}

// ---- the opponent ----------------------------------------------------------------------------

bool trainingOpponentActs(HelloWorld& fight) {
    TrainingLayer* training = trainingLayer();
    if (!training) return false;
    switch (training->opponent()) {
        case TrainingOpponent::Stand:
        // The brain's turn is used up without a move; the blocking itself is decided through
        // trainingBlocksAll().
        case TrainingOpponent::BlockAll: return true;
        case TrainingOpponent::Crouch:
            // Tested on each turn, so a computer brought out of its crouch sits down again once it
            // is idle.
            if (computerIdle && !computerSitting) fight.makeComputerSit();
            return true;
        case TrainingOpponent::Jump:
            if (computerIdle) fight.makeComputerJump();
            return true;
        case TrainingOpponent::BrainNormal:
        case TrainingOpponent::BrainEasy:
        // The brain takes its turn as usual, at the level trainingLevelOr() gives.
        case TrainingOpponent::BrainBeginner: return false;
    }
    return false;
}

bool trainingBlocksAll() {
    TrainingLayer* training = trainingLayer();
    return training && training->opponent() == TrainingOpponent::BlockAll;
}

Difficulty trainingLevelOr(Difficulty level) {
    TrainingLayer* training = trainingLayer();
    if (!training) return level;
    switch (training->opponent()) {
        case TrainingOpponent::BrainEasy: return Difficulty::Easy;
        case TrainingOpponent::BrainBeginner: return Difficulty::Beginner;
        // In training the given level is ignored: the opponents without a brain get Normal too,
        // even if Easy was passed in.
        default: return Difficulty::Normal;
    }
}

}  // namespace game
