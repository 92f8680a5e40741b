// Character selection: a 3 x 4 grid of avatars; the first tap picks the player's fighter, the
// second the opponent, and 3 s later the versus screen opens.
#pragma once

#include "engine/scene.h"

namespace engine {
class Menu;
}

namespace game {

class ChooseFighter : public engine::Layer {
public:
    static constexpr int kMenuTag = 98;
    static constexpr int kBackButtonTag = 20;
    // Fixed design coordinates of the grid (not scaled to the visible size).
    static constexpr float kGridLeft = 150, kGridTop = 480, kGridGap = 20;

    static engine::Scene* createScene();
    static ChooseFighter* create() { return engine::create<ChooseFighter>(); }
    ~ChooseFighter() override = default;
    bool init() override;

    void resizeSprite(engine::Node* node, float w, float h);

    // The back key: back to the menu while the back button works.
    void keyBackClicked() override;

    int pickCount = 0;                    // 0 before the first pick and after the second
    engine::Menu* fighterMenu = nullptr;  // the twelve avatars (tags 1 .. 12) and the back button

    // Beside the Part's nodes: what the next pick is ("Pick your fighter", then "Pick your
    // opponent") under the title, and "You" / "Opponent" over the picks as they are made.
    static constexpr int kPromptTag = 30;
    static constexpr int kYouTag = 31;
    static constexpr int kOpponentTag = 32;
    // A pick this soon after the one before is a second press of the same key, not a choice.
    static constexpr long kRepeatGuardFrames = 18;  // 0.3 s

private:
    void fighterSelected(engine::Ref* sender);
    void goToVersus();
    void goToMenu(engine::Ref* sender);
    // A tap, Enter or A after the second pick: the versus screen without the rest of the wait.
    void skipWait();
    void markPick(const char* text, int tag, float y);
    // Whether the files the versus screen shows are in; if not, shows a wait sign with the
    // download's share and tries again each frame (in the browser, whose page brings the
    // fighters' sheets while the player chooses).
    bool versusFilesAreIn();

    long _lastPickFrame = -1000;
    long _secondPickFrame = -1;  // the frame of the second pick, while the screen waits
    bool _leaving = false;
    bool _waitingForFiles = false;
};

}  // namespace game
