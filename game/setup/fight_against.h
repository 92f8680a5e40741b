// The versus screen that opens every match: the two avatars slide in, the versus picture flies
// to the centre, a random taunt blinks; 4.5 s later round 1 of the fight opens.
#pragma once

#include "engine/scene.h"

namespace engine {
class Label;
class MenuItemLabel;
class Sprite;
}  // namespace engine

namespace game {

class FightAgainst : public engine::Layer {
public:
    static constexpr int kLabelTag = 15;  // both the taunt and the rule label

    // Copies the two stems (at most 99 characters each) and the difficulty for the fight.
    // The round and the wins are not used: a match always starts at round 1 with no wins.
    static engine::Scene* createScene(const char* fighterStem, const char* computerStem, int difficulty, int round,
                                      int fighterWins, int computerWins);
    // The same for the registry's player and computer picks.
    static engine::Scene* createScene(int difficulty, int round, int fighterWins, int computerWins);
    static FightAgainst* create() { return engine::create<FightAgainst>(); }
    ~FightAgainst() override = default;
    bool init() override;
    // The versus picture, its sound and the two avatars.
    void addLogo();

    // One taunt, drawn with successive lrand48() % 10 draws.
    static const char* drawTaunt();

    void resizeSprite(engine::Sprite* sprite, float w, float h);
    void resizeLabel(engine::Label* label, float w, float h);
    void resizeMenuLabel(engine::MenuItemLabel* item, float w, float h);

    // A tap, Enter, A or the back key: the fight at once (the screen's 4.5 s otherwise).
    void skip();
    void keyBackClicked() override { skip(); }

    engine::Sprite* versusSprite = nullptr;

private:
    void timerTick(float dt);
    void leave(engine::Node* sender);
    bool _left = false;
};

}  // namespace game
