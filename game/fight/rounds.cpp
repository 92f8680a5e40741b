// The round's start and end, and the two result files that count finished matches.
//
// A match is won by the first side to win three rounds. The result files "\lastWon.txt" and
// "\lastLost.txt" lie in the writable directory (the backslash is part of the name) and hold
// one decimal integer each, written with "%d"; a missing file counts 0.
#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "engine/director.h"
#include "engine/system.h"
#include "game/fight/fight_internal.h"
#include "game/fight/match_state.h"
#include "game/fight/result_card.h"
#include "game/hud/game_hud.h"
#include "game/shell/scene_flow.h"

namespace game {

namespace {

constexpr const char* kWonFile = "\\lastWon.txt";
constexpr const char* kLostFile = "\\lastLost.txt";
constexpr size_t kReadLimit = 256;  // a count is at most 11 characters
constexpr size_t kWriteLimit = 199;

// The leading decimal integer of a text as "%d" reads it (white space first, a sign, digits),
// kept within the range of an int; nothing when the text does not start with a number.
bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::optional<int> leadingCount(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isWhiteSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
    }
    if (!digits) return std::nullopt;
    if (negative) return value > -(long long)INT_MIN ? INT_MIN : int(-value);
    return value > INT_MAX ? INT_MAX : int(value);
}

}  // namespace

// 2.5 s after creation: the controls work from now on and the computer starts to think.
void HelloWorld::roundStart(float) {
    gamePause = false;
    schedule([this](float dt) { computerBrain(dt); }, currentLevel().brainInterval, "computerBrain");
    unschedule("roundStart");
    if (_hud) _hud->roundStarted();  // a pause key heard before the start opens the pause now
}

// 3 s after the knock-out: the next round with the score so far, or the end of the match,
// where the result card shows who won before the match's next screen opens.
void HelloWorld::roundTransition(float) {
    unschedule("roundTransition");  // the scene is left: it never runs twice
    auto* director = engine::Director::getInstance();
    director->resume();
    if (fighterWon) {
        if (currentFighterWon + 1 > 2) {
            countResult(kWonFile);
            showResultCard(true, currentFighterWon + 1, currentComputerWon, sceneflow::wonMatchToVersus);
        } else {
            sceneflow::nextRound(fighterName, computerName, difficultyVal, currentRound + 1, currentFighterWon + 1,
                                 currentComputerWon);
        }
    } else {
        if (currentComputerWon + 1 > 2) {
            countResult(kLostFile);
            showResultCard(false, currentFighterWon, currentComputerWon + 1, sceneflow::lostMatchToMenu);
        } else {
            sceneflow::nextRound(fighterName, computerName, difficultyVal, currentRound + 1, currentFighterWon,
                                 currentComputerWon + 1);
        }
    }
    engine::Audio::getInstance()->playBackgroundMusic(assets::kFightMusic, true);
}

void HelloWorld::showResultCard(bool playerWon, int playerRounds, int computerRounds, std::function<void()> next) {
    // The stars behind the card count the round just won, as the card does.
    if (_hud) _hud->markWin(!playerWon, playerWon ? playerRounds : computerRounds);
    ResultCard* card = ResultCard::create(playerWon, playerRounds, computerRounds, std::move(next));
    if (card) card->open(this);
}

// The old round's scene keeps running through the fade to the screen the player chose, and a
// transition firing there would replace that screen with the next round and count the match.
void HelloWorld::cancelRoundTransition() { unschedule("roundTransition"); }

namespace {

// What a result file holds: a count, nothing to count from (missing, empty or not a number:
// 0), or nothing that may be read (a folder, a named pipe, no permission), which is never
// overwritten. White space before the count is skipped however long it is, as "%d" does;
// only what follows it is read, in a bounded piece.
struct ReadCount {
    enum { Count, Unreadable } status = Count;
    int value = 0;
    std::string reason;
};

ReadCount readCount(const std::string& path) {
    ReadCount out;
    std::string text;
    bool anything = false, pastWhiteSpace = false;
    const auto status = engine::readRegularFile(
        path,
        [&](std::string_view piece) {
            anything = true;
            if (!pastWhiteSpace) {
                size_t i = 0;
                while (i < piece.size() && isWhiteSpace(piece[i])) ++i;
                piece.remove_prefix(i);
                pastWhiteSpace = !piece.empty();
            }
            text.append(piece.substr(0, kReadLimit - text.size()));
            return text.size() < kReadLimit;
        },
        out.reason);
    if (status == engine::FileReadStatus::Unreadable) {
        out.status = ReadCount::Unreadable;
        return out;
    }
    const std::optional<int> count = leadingCount(text);
    if (!count && anything)
        engine::log("result file \"%s\" does not start with a count; counting from 0", path.c_str());
    out.value = count.value_or(0);
    return out;
}

}  // namespace

int HelloWorld::readFile(const std::string& path) { return readCount(path).value; }

// At most 199 characters of the text are written.
void HelloWorld::saveFile(const std::string& path, const std::string& text) {
    engine::FileUtils::getInstance()->writeStringToFile(text.substr(0, kWriteLimit), path);
}

// A count at the top of the int range stays there rather than wrapping round. The folder is
// locked from the read to the write, so two games ending a match at once both count.
void HelloWorld::countResult(const char* name) {
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    if (folder.empty()) {
        // No data folder: said once at the start; the match is played, not counted.
        engine::log("the match is not counted (%s): there is no data folder", name);
        return;
    }
    const std::string path = folder + name;
    engine::FolderLock lock(folder);
    const ReadCount read = readCount(path);
    if (read.status == ReadCount::Unreadable) {
        engine::warn("result file \"%s\" cannot be read (%s); its count is left as it is", path.c_str(),
                     read.reason.c_str());
        return;
    }
    const int count = read.value == INT_MAX ? INT_MAX : read.value + 1;
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    saveFile(path, text);
}

MatchRecord readMatchRecord() {
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    MatchRecord record;
    for (auto [name, count] : {std::pair{kWonFile, &record.won}, std::pair{kLostFile, &record.lost}}) {
        const ReadCount read = readCount(folder + name);
        if (read.status == ReadCount::Count) *count = read.value;
    }
    return record;
}

}  // namespace game
