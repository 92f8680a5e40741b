// The result card: after the knock-out that ends a match, who won it, the rounds and the
// running record, over the fight for 2 s (or until a tap, Enter or the back key) before the
// match's next screen opens. More buttons join its row with addButton (the panel's).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/scene.h"
#include "game/ui/panel.h"

namespace game {

// The won and lost counts of the result files; nothing where a file cannot be read.
struct MatchRecord {
    std::optional<int> won, lost;
};
MatchRecord readMatchRecord();
// "Won 5  Lost 3"; a count that cannot be read is left out, both: empty.
std::string recordText(const MatchRecord& record);

class ResultCard : public Panel {
public:
    static constexpr float kShowSeconds = 2;
    static constexpr long kTapGuardFrames = 18;  // 0.3 s
    // `next` opens the screen the match leads to (a row of the scene flow).
    static ResultCard* create(bool playerWon, int playerRounds, int computerRounds, std::function<void()> next) {
        return engine::create<ResultCard>(playerWon, playerRounds, computerRounds, std::move(next));
    }
    bool init(bool playerWon, int playerRounds, int computerRounds, std::function<void()> next);
    // On to the next screen (once).
    void next();
    void back() override { next(); }

private:
    std::function<void()> _next;
    bool _done = false;
};

}  // namespace game
