/*
 * Builds the panel that ends a match and decides, once, what follows it. init lays out the
 * avatars, rounds and record, then arms the ways off the card: two buttons, a timer and a tap
 * listener. They share _done: whichever comes first sets it, and the later ones then do nothing.
 */
#include "game/fight/result_card.h"

#include <cstdio>
#include <string>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "game/assets.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_hooks.h"
#include "game/fight/match_state.h"
#include "game/layout.h"

namespace game {

// The three-space gap goes in only after a won count, so a lost count alone reads "Lost 3" with
// nothing before it.
std::string recordText(const MatchRecord& record) {
    std::string text;
    if (record.won) text += "Won " + std::to_string(*record.won);
    if (record.lost) text += std::string(text.empty() ? "" : "   ") + "Lost " + std::to_string(*record.lost);
    return text;
}

bool ResultCard::init(bool playerWon, int playerRounds, int computerRounds, std::function<void()> nextScene) {
    if (!initPanel(playerWon ? "You win the match!" : "You lose the match", 140, 640, 380)) return false;
    _next = std::move(nextScene);
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const float cx = size.width / 2, cy = size.height / 2;

    // The two fighters' avatars either side of the rounds.
    auto avatar = [&](const char* stem, bool flipped, float x) {
        // A picture that cannot be had leaves its place empty; the rest of the card still shows.
        auto* a = engine::Sprite::createWithSpriteFrameName(assets::avatarFrame(stem));
        if (!a) return;
        a->setFlippedX(flipped);
        resizeNode(a, 110, 110);
        a->setPosition(x, cy + 20);
        addChild(a, 6);
    };
    avatar(fighterName, false, cx - 220);
    avatar(computerName, true, cx + 220);

    char rounds[64];
    std::snprintf(rounds, sizeof rounds, "Rounds  %d - %d", playerRounds, computerRounds);
    if (auto* label = makeText(rounds, 40)) {
        label->setPosition(cx, cy + 30);
        addChild(label, 6);
    }
    // roundTransition counts the match before it opens the card, so a count that was saved already
    // includes this match.
    if (auto* label = makeText(recordText(readMatchRecord()), 30, {200, 200, 200})) {
        label->setPosition(cx, cy - 40);
        addChild(label, 6);
    }
    addButton("Continue", cx - 125, cy - 130, 220, 56, [this](engine::Ref*) { next(); });
    // The match just played, from its versus screen on; the menu comes back at its end.
    addButton("Watch replay", cx + 125, cy - 130, 220, 56, [this](engine::Ref*) {
        if (_done) return;
        // Claims the card without calling _next, so neither the timer nor a tap can open the
        // match's next screen over the replay.
        _done = true;
        unschedule("resultCard");
        watchReplay("");
    });

    scheduleOnce([this](float) { next(); }, kShowSeconds, "resultCard");
    auto* taps = engine::EventListenerTouchAllAtOnce::create();
    // A tap skips the rest of the card, but not one of the fight's own taps running on into it.
    const long opened = engine::Director::getInstance()->getTotalFrames();
    taps->onTouchesBegan = [this, opened](const std::vector<engine::Touch*>&, engine::Event*) {
        // With the card opened at frame 1000, taps count from frame 1018 on.
        if (engine::Director::getInstance()->getTotalFrames() - opened >= kTapGuardFrames) next();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(taps, this);
    return true;
}

// _done is set before _next runs, so a call arriving during the change of screen returns at once.
// An empty _next is skipped, since calling it would throw.
void ResultCard::next() {
    if (_done) return;
    _done = true;
    unschedule("resultCard");
    if (_next) _next();
}

}  // namespace game
