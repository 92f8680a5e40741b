// Player bots (--bot NAME): they play the player's side of a fight by touching the HUD's
// controls, through the same touch path as a finger (Runner::touch, so --record writes their
// touches as a script). Each draws from a generator of its own, seeded from --seed, so a bot
// never changes the game's own random draws and the same seed gives the same match.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/player_bot.h"
#include "engine/geometry.h"
#include "game/hud/controls.h"

namespace app {

class Bot : public PlayerBot {
public:
    // The bot of that name ("idle", "masher", "random", "fighter", "turtle", or
    // "human[:DELAY[,MISS]]"), or null.
    static std::unique_ptr<Bot> create(const std::string& name, uint64_t seed);
    static const std::vector<std::string>& names();
    // The person-like bot's defaults: a person's reaction time and a casual player's misses.
    static constexpr double kHumanDelay = 0.25;  // seconds
    static constexpr double kHumanMiss = 10;     // per cent of the touches it means to make

    // Called once a frame before that frame's input goes out: lets go of what is due, then
    // plays while the fight takes touches.
    void frame(TouchInput& input, long frameNumber) override;

    // What a bot sees of the running fight (filled only while a fight takes touches).
    struct View {
        float playerX, computerX;  // the sprites' x (fight layer units)
        float gap;                 // the computer's x minus the player's
        // The gaps under which the punch, kick, crouching punch and crouching kick reach the
        // computer's body, for the player's facing now.
        float reachPunch, reachKick, reachSitPunch, reachSitKick;
        float reach;            // the longest of them
        bool playerFree;        // the player can start an action
        bool crouching;         // the player is crouched (down held)
        bool blocking;          // the block area is held
        float power;            // the player's power, 0 to 100
        bool blockHintShown;    // the block button shows (the computer's throw is coming)
        bool computerSweeps;    // the computer's leg sweep is under way
        bool computerAttacks;   // the computer is in a punch or kick
        bool computerPowers;    // the computer is in its power move (its throw is coming)
        bool projectileComing;  // a computer projectile is in flight
    };

    explicit Bot(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

protected:
    // `percent` of the touches the bot means to begin are dropped (the finger misses the
    // control); the control it missed is tried again only once the miss is noticed,
    // `noticeFrames` later. The misses draw from a generator of their own, so the bot's choices
    // are the same draws as without them.
    void setMisses(double percent, long noticeFrames);
    virtual void play(const View& view) = 0;

    using Control = game::Control;
    void hold(Control control);
    void release(Control control);
    void releaseAll();
    bool held(Control control) const { return _held.count(control) != 0; }
    // Down on this frame, up `frames` later.
    void tap(Control control, int frames = 2);
    // Holds the arrow towards the computer (or away from it) and lets go of the other one.
    void walkTowards(const View& view, bool towards = true);
    void stopWalking();

    uint32_t draw(uint32_t n);      // 0 to n - 1
    bool chance(uint32_t percent);  // true `percent` times in a hundred
    long now() const { return _frame; }

private:
    struct Touch {
        int id;
        engine::Vec2 at;
        long releaseAt;  // -1: held until released
    };
    static uint64_t splitmix(uint64_t& state);
    uint64_t _state;
    uint64_t _missState = 0;
    double _missPercent = 0;
    long _noticeFrames = 1;
    std::map<Control, long> _missedUntil;  // a missed control is not tried before that frame
    TouchInput* _input = nullptr;
    long _frame = 0;
    int _nextId = kFirstId;
    std::map<Control, Touch> _held;
    // Bot touches' ids, apart from the fingers (1 to 1000), the key controls (50000 to 50999)
    // and script taps (100000 and up).
    static constexpr int kFirstId = 70000, kLastId = 79999;
};

}  // namespace app
