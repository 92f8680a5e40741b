#include "game/shell/app_delegate.h"

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"
#include "game/shell/scene_flow.h"

namespace game {

bool AppDelegate::applicationDidFinishLaunching() {
    registerStateDump();
    GameHud::hintsGiven = false;  // the first round after each launch shows the controls' hints
    auto* director = engine::Director::getInstance();
    if (!director->getView()) director->setView(engine::View::create("My Game"));
    director->getView()->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::EXACT_FIT);
    director->setAnimationInterval(1.0 / 60);
    // The loading screen is the first frame, as it is: a transition would turn it in from a
    // black screen for a second, over the very loads the screen is there to show.
    director->runWithScene(firstScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

}  // namespace game
