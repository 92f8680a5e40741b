/*
 * Holds a screen back until the files it needs have arrived, showing a turning sign and a line of
 * words meanwhile. The sign's tag on the screen is what marks a wait in progress: the first call
 * sets up the sign, the words and the repeating retry, later calls only refresh the words, and the
 * call that finds everything in clears it all away.
 */
#include "game/setup/file_wait.h"

#include "engine/action.h"
#include "engine/asset_stream.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "game/assets.h"
#include "game/layout.h"
#include "game/ui/panel.h"

namespace game {

namespace {
constexpr int kWaitTag = 7701;
constexpr int kWaitTextTag = 7702;
const char* const kRetryKey = "game.filesAreIn";
}  // namespace

bool filesAreIn(engine::Node* screen, const std::vector<std::string>& files, float x,
                const std::function<void()>& retry) {
    const engine::stream::Progress progress = engine::stream::progressOf(files);
    engine::Node* wait = screen->getChildByTag(kWaitTag);
    if (progress.allIn) {
        if (wait) endFileWait(screen);
        return true;
    }
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    if (!wait) {
        // The function is copied into the schedule, so it may outlive the caller's argument; the
        // key lets endFileWait stop it.
        screen->schedule([retry](float) { retry(); }, 0, kRetryKey);
        if (auto* sign = engine::Sprite::create(assets::kWaitSign)) {
            resizeNode(sign, size.height * 20 / 100, size.height * 20 / 100);
            sign->setPosition(x, origin.y + size.height / 2);
            sign->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.5f, 360)));
            screen->addChild(sign, 100, kWaitTag);
        }
        if (auto* text = makeText(" ", 30, {255, 236, 190})) {
            text->setPosition(x, origin.y + size.height * 0.3f);
            screen->addChild(text, 100, kWaitTextTag);
        }
    }
    std::string words = progress.failed;
    if (words.empty()) {
        // A total of zero gives 0 % instead of a division by zero; 300 of 1200 bytes gives 25.
        const int percent = progress.bytesTotal > 0 ? int(100 * progress.bytesIn / progress.bytesTotal) : 0;
        words = "Bringing the fighters in... " + std::to_string(percent) + " %";
    }
    if (auto* text = dynamic_cast<engine::Label*>(screen->getChildByTag(kWaitTextTag))) text->setString(words);
    return false;
}

// Without a sign there is nothing to undo, so a second call does nothing.
void endFileWait(engine::Node* screen) {
    engine::Node* wait = screen->getChildByTag(kWaitTag);
    if (!wait) return;
    screen->unschedule(kRetryKey);
    screen->removeChild(wait);
    if (engine::Node* text = screen->getChildByTag(kWaitTextTag)) screen->removeChild(text);
}

std::vector<std::string> filesOfTheVersus(const std::string& stem1, const std::string& stem2) {
    return {assets::sheetPicture(stem1), assets::sheetPicture(stem2),
            assets::kSelectBackground,   assets::kVersus,
            assets::kMakerSting,         assets::kZapSound};
}

}  // namespace game
