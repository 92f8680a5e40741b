// The training room: a fight without rounds over the usual fight scene and HUD, with a small
// menu of its own (the opponent's behaviour, the bodies and live hit boxes drawn, the power
// kept full, a refill, pause and one-frame steps) and what each exchange measured: the frame
// advantage, the damage and the hits in a row, and the player's last ten inputs.
//
// It is opened from the main menu ("Training"): the fighters are picked as for a match, and
// every fight scene made while trainingMode holds carries a TrainingLayer above its HUD.
#pragma once

#include <deque>
#include <string>

#include "engine/scene.h"
#include "game/fight/match_state.h"

namespace engine {
class Label;
class MenuItemLabel;
}  // namespace engine

namespace game {

// The fights are training fights (set by the main menu's "Training", cleared by the menu).
extern bool trainingMode;

// What the computer does in training: stands, crouches, jumps, blocks every punch and kick,
// or thinks with the brain at a level.
enum class TrainingOpponent { Stand, Crouch, Jump, BlockAll, BrainNormal, BrainEasy, BrainBeginner };
const char* trainingOpponentName(TrainingOpponent o);

class TrainingLayer : public engine::Layer {
public:
    static TrainingLayer* create() { return engine::create<TrainingLayer>(); }
    ~TrainingLayer() override;
    bool init() override;

    // ---- what the fight tells it -----------------------------------------------------
    // A contact resolved: its result ("hit", "block", ...) and the health each side lost.
    void contact(const char* result, float computerLost, float fighterLost);
    // A button of the player's pressed ("punch", "kick", "power", "jump").
    void input(const char* name);
    // A health reached 0: both are refilled 2 s later (no knock-out in training).
    void healthRanOut();

    // ---- the training menu's settings ----------------------------------------------------
    TrainingOpponent opponent() const { return _opponent; }
    void setOpponent(TrainingOpponent o);
    void nextOpponent();
    bool showsBoxes() const { return _boxes; }
    void setShowBoxes(bool on);
    bool keepsPowerFull() const { return _powerFull; }
    void setKeepPowerFull(bool on);
    void refill();
    bool isPaused() const { return _paused; }
    void setPaused(bool paused);
    // While paused: the next frame runs, then the fight is paused again.
    void stepOneFrame();

    // ---- what it shows --------------------------------------------------------------------
    // "+3", "-12": the frames by which the player was free before the computer after the
    // last exchange; empty before the first.
    const std::string& advantageText() const { return _advantage; }
    float lastDamage() const { return _lastDamage; }
    int lastHits() const { return _lastHits; }
    // "frame 123 punch", newest first, at most ten.
    const std::deque<std::string>& inputs() const { return _inputs; }
    long frames() const { return _frame; }

    // The menu's items, for tests that touch them.
    enum Item { Boxes, Power, Opponent, Refill, Pause, Step, kItems };
    engine::MenuItemLabel* item(Item i) const { return _items[i]; }

private:
    void tick(float dt);
    void noteInput(const std::string& name);
    void showExchange();
    void showSettings();
    void applyBoxes();

    TrainingOpponent _opponent = TrainingOpponent::Stand;
    bool _boxes = true, _powerFull = false, _paused = false, _stepping = false;
    bool _pauseKeptGamePause = false;
    long _frame = 0;
    // The exchange under way: from its first hit or block until both sides are free again.
    struct Exchange {
        bool active = false;
        long start = 0, fighterBusy = 0, computerBusy = 0;
        float damage = 0;
        int hits = 0;
    } _exchange;
    std::string _advantage;
    float _lastDamage = 0;
    int _lastHits = 0;
    std::deque<std::string> _inputs;
    bool _held[5] = {};  // left, right, up, down, block as last seen
    engine::MenuItemLabel* _items[kItems] = {};
    engine::Label* _exchangeLabel = nullptr;
    engine::Label* _inputsLabel = nullptr;
};

// The running fight's training layer, or null.
TrainingLayer* trainingLayer();
// Where a finger would touch the training menu's item (TrainingLayer::Item) now, in design
// coordinates; false outside training. The keys and controllers tap it there.
bool trainingItemCentre(int item, engine::Vec2* at);

// The fight's questions to the training room, all false (or as given) outside training:
// whether the opponent's behaviour takes the brain's turn (done, if so), whether it blocks
// every punch and kick, and the level its brain thinks at.
bool trainingOpponentActs(HelloWorld& fight);
bool trainingBlocksAll();
Difficulty trainingLevelOr(Difficulty level);

}  // namespace game
