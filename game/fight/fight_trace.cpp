// The fight's own trace events (routine, hitbox, contact, knockout, projectile, brain) and
// the fighters' fields of the state line. Each event costs one check while the trace is off.
#include <cctype>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/animation.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/trace.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"

namespace game::fightTrace {

namespace {
const char* sideName(bool computer) { return computer ? "computer" : "fighter"; }

// The content rectangle starts at the node's own origin (0, 0) and goes through its node-to-world
// transform, so the result is in world coordinates, not the parent's.
std::string sceneBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return engine::trace::box(node->getNodeToWorldTransform().applyRect({0, 0, size.width, size.height}));
}

// Goes by the tag of the physics body, not the node's own; a node without a body never counts as a
// projectile.
bool isProjectile(const engine::Node* node) {
    const engine::PhysicsBody* body = node->getPhysicsBody();
    if (!body) return false;
    const int tag = body->getTag();
    return tag == tags::kFighterProjectile || tag == tags::kComputerProjectile;
}
}  // namespace

void routine(bool computer, const char* action) {
    // Leaves before any string is built, so a routine starting with the trace off costs only this
    // check.
    if (!engine::trace::enabled()) return;
    // The action words and the routine names' parts, where the camel case is not just the
    // first letter.
    static const std::pair<std::string_view, const char*> compound[] = {
        {"sitpunch", "SitPunch"},       {"sitkick", "SitKick"},  {"blocklow", "BlockLow"}, {"blockhigh", "BlockHigh"},
        {"punchhit", "PunchHit"},       {"kickhit", "KickHit"},  {"sithit", "SitHit"},     {"powerhit", "PowerHit"},
        {"walkreverse", "WalkReverse"}, {"quetchan", "QuetChan"}};
    std::string name = computer ? "makeComputer" : "makeFighter";
    std::string word = action;
    // A word missing from the table stays as it is and only gets its first letter raised below:
    // "punch" gives makeFighterPunch, while "sitpunch" becomes "SitPunch" here and gives
    // makeFighterSitPunch. A new action word of two parts needs a row in the table.
    for (const auto& [a, camel] : compound)
        if (a == action) word = camel;
    // An empty word has no first letter to raise. The cast is needed because toupper is undefined
    // for a negative char.
    if (!word.empty()) word[0] = char(std::toupper((unsigned char)word[0]));
    name += word;
    engine::trace::emit("routine", engine::trace::Fields().add("name", name).add("side", sideName(computer)));
}

void hitbox(const engine::Node* hitBox, bool on) {
    // A hit box outside a running scene is switched without an event. The pointer itself must not
    // be null while the trace is on.
    if (!engine::trace::enabled() || !hitBox->isRunning()) return;
    engine::trace::emit(
        "hitbox", engine::trace::Fields().add("tag", hitBox->getTag()).add("on", on).addRaw("world", sceneBox(hitBox)));
}

// The damage is written only together with a side; a null side means no health changed, and both
// fields are left out.
void contact(int a, int b, const char* result, float damage, const char* side) {
    if (!engine::trace::enabled()) return;
    engine::trace::Fields f;
    f.add("a", a).add("b", b).add("result", result);
    // The health lost, to a ten-thousandth: 100 - 96.4 is 3.5999985 in the gauge's floats,
    // and a reader wants the 3.6 the blow did.
    if (side) f.add("damage", std::round(double(damage) * 1e4) / 1e4).add("side", side);
    engine::trace::emit("contact", f);
}

void knockout(bool playerWon) {
    if (!engine::trace::enabled()) return;
    // The parameter names the winner but the event names the loser: playerWon true makes sideName
    // give "computer".
    engine::trace::emit("knockout", engine::trace::Fields().add("loser", sideName(playerWon)));
}

void projectile(const char* action, const engine::Node* projectile) {
    if (!engine::trace::enabled()) return;
    const engine::PhysicsBody* body = projectile->getPhysicsBody();
    engine::trace::emit("projectile", engine::trace::Fields()
                                          .add("action", action)
                                          .add("tag", body ? body->getTag() : projectile->getTag())
                                          .add("x", projectile->getPositionX())
                                          .add("y", projectile->getPositionY()));
}

engine::FiniteTimeAction* removeProjectile() {
    // The callback receives the node the action runs on, so the action needs no pointer to a
    // particular projectile.
    return engine::CallFuncN::create([](engine::Node* node) {
        // A node that already has no parent is left alone, so no second "remove" event is written
        // for it.
        if (!node || !node->getParent()) return;
        // The event comes before the removal because it reads the node's tag and position, and the
        // node may be destroyed once its parent lets go of it.
        projectile("remove", node);
        node->removeFromParentAndCleanup(true);
    });
}

// Writing from the destructor gives one event per decision whichever way the deciding scope is
// left, with the fields as they stand at that moment.
Brain::~Brain() {
    if (!engine::trace::enabled()) return;
    engine::trace::Fields f;
    f.add("branch", branch);
    // The draws start at -1, meaning not drawn; 0 is a real draw and is written.
    if (sweepDraw >= 0) f.add("sweepDraw", sweepDraw);
    if (answer) f.add("answer", answer).add("answerDraw", answerDraw);
    engine::trace::emit("brain", f);
}

// The fighters as the player sees them, while a fight runs.
void addFighterState(engine::trace::Fields& f) {
    HelloWorld* layer = _fightLayer;
    // Without a fight layer the state line gets none of these fields, not even nulls.
    if (!layer) return;
    auto* cache = engine::AnimationCache::getInstance();
    using Keys = const char* const[5];
    // The keys are taken by position: x, y, flipped, animation, width. Both key arrays below must
    // keep this order.
    auto sprite = [&](Keys& k, const engine::Sprite* s) {
        if (!s) {
            // A missing sprite still writes its five keys, as null, so the line has the same
            // fields either way.
            for (const char* key : k) f.addRaw(key, "null");
            return;
        }
        f.add(k[0], s->getPositionX());
        f.add(k[1], s->getPositionY());
        f.add(k[2], s->isFlippedX());
        const std::string& key = cache->keyOf(engine::runningAnimation(s));
        // An empty key means the cache has no name for what the sprite is running; it is written
        // as null, not as an empty string.
        if (key.empty()) f.addRaw(k[3], "null");
        else f.add(k[3], key);
        f.add(k[4], combatantBox(s).width);  // what the strip's ends hold
    };
    static Keys fighter = {"fighterSpriteX", "fighterSpriteY", "fighterSpriteFlipped", "fighterSpriteAnimation",
                           "fighterSpriteWidth"};
    static Keys computer = {"computerSpriteX", "computerSpriteY", "computerSpriteFlipped", "computerSpriteAnimation",
                            "computerSpriteWidth"};
    sprite(fighter, layer->fighterSprite);
    sprite(computer, layer->computerSprite);
    f.add("fightLayerX", layer->getPositionX());
    f.add("fighterPowerGains", layer->fighterPowerGains);
    int projectiles = 0;
    // Looks only at the layer's direct children, so a projectile placed deeper in the tree would
    // not be counted.
    for (const engine::Node* child : layer->getChildren())
        if (isProjectile(child)) ++projectiles;
    f.add("projectiles", projectiles);
}

}  // namespace game::fightTrace
