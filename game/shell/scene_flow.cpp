/*
 * Builds the next screen for each way out of a screen and hands it to the director, directly or
 * wrapped in a transition. The rows differ in where the match data comes from: some pass their
 * arguments on, others read the match globals, which must be set before the call. The trailing
 * arguments 1, 0, 0 stand for round 1 with no wins on either side. Apart from these rows,
 * prepareFight sets up a versus screen without a selection, and filesOfAMatch names the assets a
 * match waits for.
 */
#include "game/shell/scene_flow.h"

#include <string_view>

#include "engine/asset_stream.h"
#include "engine/director.h"
#include "engine/sprite_frame.h"
#include "engine/transition.h"
#include "game/assets.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/roster/helper_scene.h"
#include "game/roster/roster.h"
#include "game/setup/choose_fighter.h"
#include "game/setup/fight_against.h"
#include "game/shell/load_scene.h"
#include "game/shell/logo_video.h"
#include "game/shell/menu_scene.h"
#include "game/shell/replays_scene.h"

namespace game {

engine::Scene* firstScene() { return LoadScene::createScene(); }

engine::Scene* splashScene() { return Logovideo::createScene(); }

bool prepareFight(const std::string& stem1, const std::string& stem2, engine::Scene** out) {
    // A negative index marks a stem that is not in the roster. Both stems and `out` are checked
    // before anything is loaded, so this refusal leaves the frame cache, the registry and the
    // difficulty as they were.
    const int player = rosterIndexOf(stem1.c_str());
    const int computer = rosterIndexOf(stem2.c_str());
    if (player < 0 || computer < 0 || !out) return false;
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(assets::sheetList(stem1));
    frames->addSpriteFramesWithFile(assets::sheetList(stem2));
    HelperScene* registry = HelperScene::getInstance();
    // The versus scene is given no fighter names below, so the registry's two slots have to be
    // filled before it is built.
    registry->updateFighter1(registry->getFighterWithIndex(player));
    registry->updateFighter2(registry->getFighterWithIndex(computer));
    chosenDifficulty = 1;
    *out = FightAgainst::createScene(chosenDifficulty, 1, 0, 0);
    // The scene itself may fail to build; then the result is false with *out set to null, and the
    // sheets and the registry keep their new contents.
    return *out != nullptr;
}

std::vector<std::string> filesOfAMatch(const std::string& stem1, const std::string& stem2) {
    // The list is not cleared of duplicates: two equal stems put the same sheet in twice.
    std::vector<std::string> files{assets::sheetPicture(stem1), assets::sheetPicture(stem2)};
    for (const char* f : assets::kArenas) files.push_back(f);
    // string_view makes these comparisons look at the characters; comparing the plain pointers
    // would depend on where the strings are stored.
    for (const char* f : assets::kPictures)  // the maker's logo is the splash screens' alone
        if (std::string_view(f) != assets::kMakerLogo && std::string_view(f) != assets::kMakerLogoBall)
            files.push_back(f);
    for (const auto& b : assets::kButtons) files.insert(files.end(), {b.up, b.down});
    for (const char* f : assets::kSounds) files.push_back(f);
    return files;
}

namespace sceneflow {

namespace {
void open(engine::Scene* next) { engine::Director::getInstance()->replaceScene(next); }
void fade(float seconds, engine::Scene* next) { open(engine::TransitionFade::create(seconds, next)); }
// The fight's own exits open nothing when the next screen could not be made.
void fadeTo(float seconds, engine::Scene* next) {
    if (next) fade(seconds, next);
}
}  // namespace

void firstSplashToSecond(const std::function<void()>& leave) {
    // The next screen is built while the current one is still whole, and `leave` runs before the
    // director is told of the change. The other rows that take `leave` keep the same order.
    engine::Scene* next = Logovideo2::createScene();
    leave();
    fade(0.5f, next);
}

void secondSplashToLoading(const std::function<void()>& leave) {
    engine::Scene* next = LoadScene::createScene();
    leave();
    fade(0.3f, next);
}

void loadingToMenu() { open(MenuScene::createScene()); }

void menuToSelection(const std::function<void()>& leave) {
    engine::Scene* selection = ChooseFighter::createScene();
    leave();
    fade(0.3f, selection);
}

void menuToReplays() { fade(0.3f, ReplaysScene::createScene()); }

void replaysToMenu() { fade(0.3f, MenuScene::createScene()); }

void selectionToVersus() { fade(0.5f, FightAgainst::createScene(chosenDifficulty, 1, 0, 0)); }

void selectionToMenu(const std::function<void()>& leave) {
    engine::Scene* menu = MenuScene::createScene();
    leave();
    fade(0.3f, menu);
}

void versusToFight() {
    // Comes before the fight is built, so that the files held back are already asked for when its
    // scene is made.
    engine::stream::bringTheRest();  // held for the match's files (character selection)
    fade(0.5f, HelloWorld::createScene(fighterNameAgainst, computerNameAgainst, difficultyValAgainst, 1, 0, 0));
}

void nextRound(const char* fighterStem, const char* computerStem, int difficulty, int round, int fighterWins,
               int computerWins) {
    // The caller counts: after a first round won by the player it passes round 2 and wins 1 and 0,
    // and nothing is added here.
    fadeTo(0.5f, HelloWorld::createScene(fighterStem, computerStem, difficulty, round, fighterWins, computerWins));
}

void wonMatchToVersus() { fadeTo(0.5f, FightAgainst::createScene(fighterName, computerName, difficultyVal, 1, 0, 0)); }

void lostMatchToMenu() { fadeTo(0.5f, MenuScene::createScene()); }

void pauseToPlayAgain() { fade(0.5f, FightAgainst::createScene(fighterName, computerName, difficultyVal, 1, 0, 0)); }

void pauseToMenu() { fade(0.5f, MenuScene::createScene()); }

void launchToVersus(engine::Scene* versus, bool fadeIn) {
    if (fadeIn) fade(0.5f, versus);
    else open(versus);
}

void launchToSplash() { open(engine::TransitionRotoZoom::create(1, splashScene())); }

void playbackToMenu() { fade(0.3f, MenuScene::createScene()); }

bool labToFight(const char* fighterStem, const char* computerStem) {
    engine::Scene* fight = HelloWorld::createScene(fighterStem, computerStem, 1, 1, 0, 0);
    // Checked before open(), so a fight that cannot be made leaves the running scene in place and
    // the caller learns of it.
    if (!fight) return false;
    open(fight);
    return true;
}

}  // namespace sceneflow

}  // namespace game
