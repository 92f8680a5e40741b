#include "app/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>

#include "engine/animation.h"
#include "engine/menu.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/hud/controls.h"
#include "game/hud/game_hud.h"
#include "game/roster/fighter.h"

namespace app {

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The animation key the sprite runs ("lumekkickcomputer"), or "".
std::string animationOf(const engine::Sprite* sprite) {
    return engine::AnimationCache::getInstance()->keyOf(engine::runningAnimation(sprite));
}

// The running fight as the player sees it; false while it takes no touches.
bool look(Bot::View& v) {
    game::HelloWorld* layer = game::_fightLayer;
    game::GameHud* hud = game::_hud;
    if (!layer || !hud || game::gamePause || game::gameOverCheck || !layer->fighterSprite || !layer->computerSprite)
        return false;
    engine::Vec2 probe;
    if (!game::controlPoint(game::Control::Punch, &probe)) return false;  // the fight is not on show yet
    const engine::Sprite* player = layer->fighterSprite;
    const engine::Sprite* computer = layer->computerSprite;
    v.playerX = player->getPositionX();
    v.computerX = computer->getPositionX();
    v.gap = v.computerX - v.playerX;
    // A hit box (30 units of the sprite's frame, centred on the record's point for the facing,
    // in the pixels of the attack's own frame, centred on the sprite) reaches the computer's
    // body, 0.8 of its box wide.
    const game::Fighter* info = layer->fighterInfo;
    const bool left = player->isFlippedX();
    const float scale = std::fabs(player->getScaleX());
    const float body = 0.4f * game::combatantBox(computer).width;
    auto reachOf = [&](const char* action, engine::Vec2 game::Fighter::*l, engine::Vec2 game::Fighter::*r) {
        if (!info) return 0.0f;
        float half = game::combatantBox(player).width / scale / 2;
        const engine::Animation* a =
            engine::AnimationCache::getInstance()->getAnimation(std::string(game::fighterName) + action);
        if (a && !a->getFrames().empty()) half = a->getFrames().front()->getOriginalSize().width / 2;
        return (std::fabs((info->*(left ? l : r)).x - half) + 15) * scale + body;
    };
    v.reachPunch = reachOf("punch", &game::Fighter::punchPointLeft, &game::Fighter::punchPointRight);
    v.reachKick = reachOf("kick", &game::Fighter::kickPointLeft, &game::Fighter::kickPointRight);
    v.reachSitPunch = reachOf("sitpunch", &game::Fighter::sitPunchPointLeft, &game::Fighter::sitPunchPointRight);
    v.reachSitKick = reachOf("sitkick", &game::Fighter::sitKickPointLeft, &game::Fighter::sitKickPointRight);
    v.reach = std::max({v.reachPunch, v.reachKick, v.reachSitPunch, v.reachSitKick});
    v.playerFree = game::fighterIdle && !game::fighterJumping;
    v.crouching = game::sitting;
    v.blocking = game::blockFighter;
    v.power = hud->fighterPower;
    v.blockHintShown = hud->blockButton && hud->blockButton->getOpacity() > 0;
    const std::string move = animationOf(computer);
    v.computerSweeps = game::computerIdle && endsWith(move, "sitkickcomputer");
    v.computerAttacks = !game::computerIdle && (endsWith(move, "punchcomputer") || endsWith(move, "kickcomputer"));
    v.computerPowers = endsWith(move, "powercomputer") && !endsWith(move, "powerhitcomputer");
    v.projectileComing = false;
    for (const engine::Node* child : layer->getChildren())
        if (child->getPhysicsBody() && child->getPhysicsBody()->getTag() == game::tags::kComputerProjectile)
            v.projectileComing = true;
    return true;
}

// ---- the bots ----------------------------------------------------------------------------

// Touches nothing: the computer's walk-over.
class IdleBot : public Bot {
public:
    using Bot::Bot;
    void play(const View&) override {}
};

// Punches and kicks at random, about five times a second.
class MasherBot : public Bot {
public:
    using Bot::Bot;
    void play(const View&) override {
        if (chance(8)) tap(chance(50) ? Control::Punch : Control::Kick);
    }
};

// Any control, any time: arrows held for a while, buttons tapped, the block area held.
class RandomBot : public Bot {
public:
    using Bot::Bot;
    void play(const View&) override {
        static constexpr Control kControls[] = {Control::Left,  Control::Right, Control::Up,
                                                Control::Down,  Control::Punch, Control::Kick,
                                                Control::Power, Control::Jump,  Control::Block};
        if (!chance(10)) return;
        const Control control = kControls[draw(9)];
        if (held(control)) release(control);
        else if (control == Control::Punch || control == Control::Kick || control == Control::Power ||
                 control == Control::Jump)
            tap(control);
        else tap(control, 10 + int(draw(60)));
    }
};

// Reads the fight: walks into reach of its longest move, punches, kicks and crouch-kicks there
// with the moves that reach (each hit box's place on the fighter's record), throws at 50
// power or more, holds the block hint when it shows and jumps over the computer's sweep. It
// thinks every few frames, as a quick player would.
class FighterBot : public Bot {
public:
    using Bot::Bot;
    void play(const View& v) override {
        // The block is held from the hint until the throw has passed: close up, the projectile
        // reaches the player the frame it is thrown, after the hint has gone.
        if (v.blockHintShown || v.projectileComing || v.computerPowers) {
            stopWalking();
            release(Control::Down);
            if (!held(Control::Block)) hold(Control::Block);
            return;
        }
        if (held(Control::Block)) release(Control::Block);
        if (v.computerSweeps) {
            stopWalking();
            release(Control::Down);
            tap(Control::Jump);
            return;
        }
        if (now() < _nextThought) return;
        _nextThought = now() + 4 + long(draw(6));
        // One of the moves that reach from here, with a little to spare; none: closer.
        const float gap = std::fabs(v.gap);
        const struct {
            float reach;
            bool crouched;
            Control button;
        } moves[] = {{v.reachPunch, false, Control::Punch},
                     {v.reachKick, false, Control::Kick},
                     {v.reachSitPunch, true, Control::Punch},
                     {v.reachSitKick, true, Control::Kick}};
        int reaching[4], n = 0;
        for (int i = 0; i < 4; ++i)
            if (gap <= moves[i].reach * 0.9f) reaching[n++] = i;
        if (n == 0) {
            release(Control::Down);
            walkTowards(v);
            return;
        }
        stopWalking();
        if (!v.playerFree) return;
        if (v.power >= 50) {
            release(Control::Down);
            tap(Control::Power);
            return;
        }
        const auto& move = moves[reaching[draw(uint32_t(n))]];
        if (move.crouched && !v.crouching) {
            // A crouching attack starts only from the crouch: down first, the button once down.
            if (!held(Control::Down)) hold(Control::Down);
            _nextThought = now() + 2;
            return;
        }
        if (!move.crouched) release(Control::Down);
        tap(move.button);
    }

private:
    long _nextThought = 0;
};

// The fighter bot's choices as a person would make them: it sees the computer `delay` late
// (where it stands and what it does; its own fighter it knows at once), and a part of the
// touches it means to make miss their control (Bot::setMisses).
class HumanBot : public FighterBot {
public:
    HumanBot(uint64_t seed, double delay, double miss) : FighterBot(seed), _delayFrames(std::lround(delay * 60)) {
        setMisses(miss, std::max(1L, _delayFrames));
    }
    void play(const View& v) override {
        // A new round (nothing was seen on the last frame): what came before is gone.
        if (now() != _lastSeen + 1) _seen.clear();
        _lastSeen = now();
        _seen.push_back(v);
        while (long(_seen.size()) > _delayFrames + 1) _seen.pop_front();
        // The computer as it was `delay` ago (as it was at the round's start, early on).
        const View& then = _seen.front();
        View seen = v;
        seen.computerX = then.computerX;
        seen.gap = then.computerX - v.playerX;
        seen.blockHintShown = then.blockHintShown;
        seen.computerSweeps = then.computerSweeps;
        seen.computerAttacks = then.computerAttacks;
        seen.computerPowers = then.computerPowers;
        seen.projectileComing = then.projectileComing;
        FighterBot::play(seen);
    }

private:
    long _delayFrames;
    long _lastSeen = -2;
    std::deque<View> _seen;  // the last delay + 1 frames' views, the oldest first
};

// "human", "human:DELAY" or "human:DELAY,MISS" (seconds, per cent); false when it is none.
bool parseHuman(const std::string& name, double& delay, double& miss) {
    delay = Bot::kHumanDelay, miss = Bot::kHumanMiss;
    if (name == "human") return true;
    if (name.rfind("human:", 0) != 0) return false;
    const std::string args = name.substr(6);
    const size_t comma = args.find(',');
    auto number = [](const std::string& text, double least, double most, double& out) {
        if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
        char* end = nullptr;
        out = std::strtod(text.c_str(), &end);
        return end && *end == 0 && out >= least && out <= most;
    };
    if (!number(args.substr(0, comma), 0, 5, delay)) return false;
    return comma == std::string::npos || number(args.substr(comma + 1), 0, 100, miss);
}

// Blocks and crouches, attacks rarely. An attack button lets go of the block (as it does for
// a finger), so the turtle takes the block area again on the next frame: it blocks from its
// first touch to the end but for the frames of its attacks.
class TurtleBot : public Bot {
public:
    using Bot::Bot;
    void play(const View& v) override {
        if (held(Control::Block) && !v.blocking) release(Control::Block);
        if (!held(Control::Block)) hold(Control::Block);
        if (!held(Control::Down) && !chance(98)) hold(Control::Down);
        if (std::fabs(v.gap) <= v.reachKick && v.playerFree && chance(2))
            tap(chance(50) ? Control::Punch : Control::Kick);
    }
};

}  // namespace

const std::vector<std::string>& Bot::names() {
    static const std::vector<std::string> kNames{"idle", "masher", "random", "fighter", "turtle", "human"};
    return kNames;
}

std::unique_ptr<Bot> Bot::create(const std::string& name, uint64_t seed) {
    if (name == "idle") return std::make_unique<IdleBot>(seed);
    if (name == "masher") return std::make_unique<MasherBot>(seed);
    if (name == "random") return std::make_unique<RandomBot>(seed);
    if (name == "fighter") return std::make_unique<FighterBot>(seed);
    if (name == "turtle") return std::make_unique<TurtleBot>(seed);
    if (double delay, miss; parseHuman(name, delay, miss)) return std::make_unique<HumanBot>(seed, delay, miss);
    return nullptr;
}

std::unique_ptr<PlayerBot> makePlayerBot(const std::string& name, uint64_t seed) { return Bot::create(name, seed); }

void Bot::frame(TouchInput& input, long frameNumber) {
    _input = &input;
    _frame = frameNumber;
    for (auto it = _held.begin(); it != _held.end();) {
        if (it->second.releaseAt >= 0 && it->second.releaseAt <= _frame) {
            input.touch(engine::TouchPhase::Ended, it->second.id, it->second.at.x, it->second.at.y);
            it = _held.erase(it);
        } else {
            ++it;
        }
    }
    View view{};
    if (look(view)) {
        play(view);
    } else if (!_held.empty() && (!game::_hud || game::gameOverCheck)) {
        releaseAll();  // the round is over: lift every finger
    }
}

void Bot::setMisses(double percent, long noticeFrames) {
    _missPercent = percent;
    _noticeFrames = std::max(1L, noticeFrames);
    _missState = _state ^ 0xD1B54A32D192ED03ull;
}

void Bot::hold(Control control) {
    if (held(control) || !_input) return;
    if (_missPercent > 0) {
        if (auto it = _missedUntil.find(control); it != _missedUntil.end()) {
            if (_frame < it->second) return;
            _missedUntil.erase(it);
        }
        // A draw of 0 to 9999 against hundredths of a per cent.
        if (double(splitmix(_missState) % 10000) < _missPercent * 100) {
            _missedUntil[control] = _frame + _noticeFrames;
            return;
        }
    }
    engine::Vec2 at;
    if (!game::controlPoint(control, &at)) return;
    Touch t{_nextId++, at, -1};
    if (_nextId > kLastId) _nextId = kFirstId;
    _held[control] = t;
    _input->touch(engine::TouchPhase::Began, t.id, at.x, at.y);
    // A new touch decides the direction flags (one arrow, or none off the pad): the fingers on
    // the other arrows hold nothing any more, so they are lifted.
    for (Control arrow : {Control::Left, Control::Right, Control::Up, Control::Down})
        if (control != arrow) release(arrow);
}

void Bot::release(Control control) {
    auto it = _held.find(control);
    if (it == _held.end() || !_input) return;
    _input->touch(engine::TouchPhase::Ended, it->second.id, it->second.at.x, it->second.at.y);
    _held.erase(it);
}

void Bot::releaseAll() {
    while (!_held.empty()) release(_held.begin()->first);
}

void Bot::tap(Control control, int frames) {
    if (held(control)) return;
    hold(control);
    if (auto it = _held.find(control); it != _held.end()) it->second.releaseAt = _frame + std::max(1, frames);
}

void Bot::walkTowards(const View& view, bool towards) {
    const bool right = (view.gap > 0) == towards;
    const Control go = right ? Control::Right : Control::Left;
    release(right ? Control::Left : Control::Right);
    if (!held(go)) hold(go);
}

void Bot::stopWalking() {
    release(Control::Left);
    release(Control::Right);
}

// splitmix64: small, fast and the same everywhere.
uint64_t Bot::splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Bot::draw(uint32_t n) { return n ? uint32_t(splitmix(_state) % n) : 0; }

bool Bot::chance(uint32_t percent) { return draw(100) < percent; }

}  // namespace app
