// The computer brain, every 0.2 s from the round start to the knock-out. It answers the
// player's landed hits (counted in fighterPowerGains) with a leg sweep or a power move,
// otherwise approaches (approach.cpp), and may answer the player's power move with a jump or
// one of its own. The difficulty value of the selection plays no part; the easier levels
// make it think less often (Level::brainInterval, difficulty.cpp).
#include "engine/sprite.h"
#include "engine/system.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"
#include "game/fight/training.h"
#include "game/hud/game_hud.h"

namespace game {

// Each decision goes into the trace as a "brain" line (fightTrace::Brain): the branch taken,
// named after the routine it calls, and the draws it made.
void HelloWorld::computerBrain(float) {
    if (trainingOpponentActs(*this)) return;  // training: the chosen behaviour instead
    fightTrace::Brain decision;
    if (!computerIdle || !_hud) return;
    // A sweep, two times in five, right after the player's first landed hit.
    if (fighterPowerGains == 1) {
        decision.sweepDraw = long(engine::arc4random() % 5);
        if (decision.sweepDraw > 2) {
            decision.branch = "makeComputerQuetChan";
            makeComputerQuetChan();
            fighterPowerGains = 0;
            return;
        }
    }
    if (fighterPowerGains > 3 || (_hud->computerHealth < 30 && _hud->computerPower > 35)) {
        decision.branch = "makeComputerPower";
        makeComputerPower();
        fighterPowerGains = 0;
        return;
    }
    decision.branch = !fighterSprite->isFlippedX() ? "aiQuayTrai" : "aiQuayPhai";
    if (!fighterSprite->isFlippedX()) aiQuayTrai();
    else aiQuayPhai();
    if (!fighterStartingPower) return;
    // Against the player's power move: jump half the time, else throw back with power to spare.
    decision.answerDraw = engine::lrand48() % 10;
    decision.answer = "none";
    if (decision.answerDraw <= 4) {
        decision.answer = "makeComputerJump";
        runAction(callRoutine(this, &HelloWorld::makeComputerJump));
        return;
    }
    if (_hud->computerPower >= 25) {
        decision.answer = "makeComputerPower";
        if (_hud->computerPower >= 100) computerBigPower = true;
        runAction(callRoutine(this, &HelloWorld::makeComputerPower));
    }
}

}  // namespace game
