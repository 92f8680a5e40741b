// What the shell hears of the game's matches: a match begins when its versus screen is made
// (from the selection, play again, or a won match), and the shell may start its recording then.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace game {

// Called with the two stems just before a match's versus screen is built, so that the shell
// can reseed the random numbers the match draws (a replay starts from the same seed).
using MatchStartHook = std::function<void(const char* fighterStem, const char* computerStem)>;
void setMatchStartHook(MatchStartHook hook);
void matchStarting(const char* fighterStem, const char* computerStem);

}  // namespace game

namespace game {

// The replays the shell keeps, for the menu's list and the result's "watch replay": the
// shell lists them (newest first) and plays one when asked (from the end of that frame).
struct ReplayListing {
    std::string id;     // the shell's name for it
    std::string title;  // "12  yoran vs lumek"
};
using ReplayListHook = std::function<std::vector<ReplayListing>()>;
using WatchReplayHook = std::function<void(const std::string& id)>;
void setReplayHooks(ReplayListHook list, WatchReplayHook watch);
std::vector<ReplayListing> keptReplays();
// An id of keptReplays(), or "" for the match just played (kept first if it is still on).
void watchReplay(const std::string& id);
// A replay asked for while its match's files are still coming (in the browser) waits on the
// screen that asked, showing the download; this gives that wait up (the back key). True when
// one was waiting.
using GiveUpWatchHook = std::function<bool()>;
void setGiveUpWatchHook(GiveUpWatchHook hook);
bool giveUpWatching();

// The match variables that a match finds as earlier screens left them and that no screen of
// the match sets before they show (the trace's state line has them all), as "name=value"
// pairs separated by spaces; restoreCarriedState puts them back, and says what is wrong
// with a text it cannot use (the variables are then left as they are).
std::string saveCarriedState();
bool restoreCarriedState(const std::string& text, std::string* error);

}  // namespace game
