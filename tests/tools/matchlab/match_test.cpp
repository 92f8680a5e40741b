/*
 * Feeds hand-written trace lines to the match observer and checks what it makes of them, without a
 * real game. `state` and `event` build the JSON lines, and `observe` hands them in order to a new
 * lab::MatchObserver and returns what `finish` gives: violations, figures and status. The order of
 * the lines matters, because several rules compare a line with earlier ones. The last test goes
 * through lab::playMatch instead, with a small shell script in the place of the game, to see how
 * its standard error is reported.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "match.h"

namespace {

// A state line of a fight: both fighters standing apart on their ground, full health, no
// power, nothing held, with `extra` fields replacing those.
std::string state(long frame, const std::string& extra = "") {
    // The pieces join into one string, so each but the last ends in a comma. The last has none
    // because the comma is added only together with `extra`.
    std::string fields =
        R"("scene":"HelloWorld","currentRound":1,"up":0,"down":0,"left":0,"right":0,"gameOverCheck":0,)"
        R"("fighterJumping":0,"computerJumping":0,"originFighterY":300,"originComputerY":300,)"
        R"("fighterHealth":100,"computerHealth":100,"fighterPower":0,"computerPower":0,)"
        R"("fighterSpriteX":284,"fighterSpriteY":300,"computerSpriteX":852,"computerSpriteY":300)";
    // Later keys win: the observer keeps the last value of a key.
    if (!extra.empty()) fields += "," + extra;
    return "{\"frame\":" + std::to_string(frame) + ",\"event\":\"state\"," + fields + "}";
}

// `fields` is pasted in as raw JSON and must hold at least one field, or the line would end in
// ",}".
std::string event(long frame, const std::string& name, const std::string& fields) {
    return "{\"frame\":" + std::to_string(frame) + ",\"event\":\"" + name + "\"," + fields + "}";
}

// The arguments to `finish` describe a game that ended by itself with status 0, within its limits,
// so the violations found depend on the lines alone.
lab::MatchResult observe(const std::vector<std::string>& lines, const std::string& bot = "fighter") {
    lab::MatchObserver o({"yoran", "lumek", 1, bot, "normal"});
    for (const auto& l : lines) o.line(l);
    return o.finish(false, 0, 1, 60, 3600);
}

}  // namespace

// Each invariant is caught on the line that breaks it, and a sound match breaks none.
TEST(MatchObserver, EveryInvariantIsCaught) {
    // A second copy of this line between two states stands for a new round: health may then go
    // from 80 back to 100, while 80 to 85 without it is a violation.
    const std::string scene = event(270, "scene", R"("scene":"HelloWorld","transition":"fade","duration":0.5)");
    // Some rows sit right at a limit. A box 300 wide centred on 1326.8 ends at 1476.8, which is
    // allowed, while one centred on -250 starts at -400, past -340.8. A height that wavers between
    // 519 and 521 for 110 frames still counts as resting, but one that falls 40 between lines does
    // not. The late knock-out comes 18010 frames after the scene, 10 more than 5 minutes at 60
    // frames a second.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* broken;  // part of the violation's text, or null: none
        // Last and with a default, so only the row about another bot has to name one.
        const char* bot = "fighter";
    } cases[] = {
        {"a sound round", {scene, state(300), state(310, R"("computerHealth":95,"fighterPower":10)")}, nullptr},
        {"power over 100", {scene, state(300, R"("computerPower":100.5)")}, "outside 0 to 100"},
        {"power under 0", {scene, state(300, R"("fighterPower":-1)")}, "outside 0 to 100"},
        {"health rising", {scene, state(300, R"("fighterHealth":80)"), state(310, R"("fighterHealth":85)")}, "rose"},
        {"health back to full in the next round",
         {scene, state(300, R"("fighterHealth":80)"), scene, state(600, R"("currentRound":2)")},
         nullptr},
        {"two directions", {scene, state(300, R"("left":1,"down":1)")}, "direction flags"},
        {"out of the strip", {scene, state(300, R"("computerSpriteX":1500)")}, "past the end of the arena's strip"},
        // The box against the ends (-340.8 and 1476.8) where the game gives its width.
        {"its box past the end, its centre inside",
         {scene, state(300, R"("fighterSpriteX":-250,"fighterSpriteWidth":300)")},
         "past the end of the arena's strip"},
        {"its box on the end", {scene, state(300, R"("computerSpriteX":1326.8,"computerSpriteWidth":300)")}, nullptr},
        {"out of the strip after the knock-out",
         {scene, state(300, R"("gameOverCheck":1,"fighterSpriteX":-400)")},
         nullptr},
        {"resting on the other",
         {scene, state(300, R"("fighterSpriteX":800,"fighterSpriteY":520)"),
          state(340, R"("fighterSpriteX":800,"fighterSpriteY":521)"),
          state(370, R"("fighterSpriteX":800,"fighterSpriteY":520)"),
          state(410, R"("fighterSpriteX":800,"fighterSpriteY":519)")},
         "rested on the other"},
        {"flying past in a knock-back",
         {scene, state(300, R"("fighterSpriteX":800,"fighterSpriteY":520)"),
          state(340, R"("fighterSpriteX":800,"fighterSpriteY":480)"),
          state(370, R"("fighterSpriteX":800,"fighterSpriteY":440)")},
         nullptr},
        {"resting on the other after the knock-out",
         {scene, state(300, R"("gameOverCheck":1,"fighterSpriteX":800,"fighterSpriteY":520)"),
          state(340, R"("gameOverCheck":1,"fighterSpriteX":800,"fighterSpriteY":520)"),
          state(410, R"("gameOverCheck":1,"fighterSpriteX":800,"fighterSpriteY":520)")},
         "rested on the other"},
        {"carried by the other's jump",
         {scene, state(300, R"("fighterSpriteX":800,"fighterSpriteY":520,"computerJumping":1)"),
          state(400, R"("fighterSpriteX":800,"fighterSpriteY":520,"computerJumping":1)")},
         nullptr},
        {"a jump of its own",
         {scene, state(300, R"("fighterSpriteX":800,"fighterSpriteY":520,"fighterJumping":1)"),
          state(400, R"("fighterSpriteX":800,"fighterSpriteY":520,"fighterJumping":1)")},
         nullptr},
        {"a round of over 5 minutes",
         {scene, event(270 + 5 * 3600 + 10, "knockout", R"("loser":"computer")")},
         "over 5 minutes"},
        {"a long round of another bot",
         {scene, event(270 + 5 * 3600 + 10, "knockout", R"("loser":"computer")")},
         nullptr,
         "turtle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const lab::MatchResult r = observe(c.lines, c.bot);
        if (!c.broken) {
            // The message after << is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(r.violations.empty()) << r.violations.front();
            continue;
        }
        // Exactly one: a fault that lasts over several lines must not be listed again for each.
        // ASSERT also guards the [0] below.
        ASSERT_EQ(r.violations.size(), 1u);
        EXPECT_NE(r.violations[0].find(c.broken), std::string::npos) << r.violations[0];
    }
}

// The figures of a match: who won, the rounds, the damage and the hits and blocks per move,
// the projectiles, and the longest stretch of a round without damage.
TEST(MatchObserver, CountsTheMatch) {
    // The attacking box may be `a` or `b`: 301 against 102 and 101 against 302 both count as
    // punches. `side` names the one who is hurt, so a hit with side "computer" adds to the
    // player's figures. The longest stretch without damage runs from frame 900 to 1500, which is
    // 10 s; the pause between the knock-out at 1500 and the start of round 2 belongs to no round.
    const lab::MatchResult r = observe({
        event(270, "scene", R"("scene":"HelloWorld")"),
        event(600, "contact", R"("a":301,"b":102,"result":"hit","damage":5,"side":"computer")"),
        event(620, "contact", R"("a":102,"b":501,"result":"block")"),
        event(700, "projectile", R"("action":"spawn","tag":201,"x":400,"y":300)"),
        event(720, "contact", R"("a":102,"b":201,"result":"hit","damage":10,"side":"computer")"),
        event(900, "contact", R"("a":602,"b":101,"result":"hit","damage":6,"side":"fighter")"),
        event(1500, "contact", R"("a":101,"b":302,"result":"hit","damage":4,"side":"fighter")"),
        event(1500, "knockout", R"("loser":"fighter")"),
        event(1700, "scene", R"("scene":"HelloWorld")"),
        event(2000, "knockout", R"("loser":"computer")"),
        event(2180, "file", R"("name":"\\lastWon.txt","text":"1")"),
    });
    EXPECT_EQ(r.status, lab::MatchResult::Status::Decided);
    // The rounds stand at one each, so their count alone cannot name the winner; the closing lines
    // of the trace must.
    EXPECT_EQ(r.winner, "player");
    EXPECT_EQ(r.playerRounds, 1);
    EXPECT_EQ(r.computerRounds, 1);
    // The length runs from frame 0 to the last line seen, not from the first scene: 2180 frames
    // make about 36.3 s.
    EXPECT_DOUBLE_EQ(r.seconds, 2180 / 60.0);
    // 5 from the punch and 10 from the projectile. The blocked kick adds nothing.
    EXPECT_DOUBLE_EQ(r.player.damage, 15);
    // 6 from the sweep and 4 from the punch.
    EXPECT_DOUBLE_EQ(r.computer.damage, 10);
    EXPECT_EQ(r.player.hits[0], 1);    // punch
    EXPECT_EQ(r.player.blocks[2], 1);  // kick
    EXPECT_EQ(r.player.thrown, 1);
    EXPECT_EQ(r.player.landed, 1);
    EXPECT_EQ(r.computer.hits[3], 1);  // the sweep's crouching kick box
    EXPECT_EQ(r.computer.hits[0], 1);
    // Round 2: from its start (1700 + 150) to the knock-out at 2000 without damage.
    EXPECT_NEAR(r.longestStall, (1500 - 900) / 60.0, 1e-9);
}

// A game that dies, ends badly or never decides the match is listed, never taken as decided.
TEST(MatchObserver, FailedAndHungGamesSayWhatHappened) {
    struct Case {
        const char* what;
        bool timedOut;
        // A raw wait status, as waitpid gives it: the exit code sits in the second byte, so 3 << 8
        // means exit code 3, while a bare signal number means the process was killed by that
        // signal.
        int status;
        lab::MatchResult::Status expected;
        const char* said;
    } cases[] = {
        {"killed by a signal", false, SIGSEGV, lab::MatchResult::Status::Failed, "signal 11"},
        {"a failure status", false, 3 << 8, lab::MatchResult::Status::Failed, "status 3"},
        {"the game time ran out", false, 0, lab::MatchResult::Status::Hung, "within 3600 s of game time"},
        {"the wall time ran out", true, 0, lab::MatchResult::Status::Hung, "after 60 s of wall time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lab::MatchObserver o({"yoran", "lumek", 1, "fighter", "normal"});
        // The fight has begun but no result follows, so even a clean exit with status 0 must come
        // out as Hung.
        o.line(event(400, "scene", R"("scene":"HelloWorld")"));
        // The 60 and 3600 at the end are the wall time and game time limits that the messages
        // quote.
        const lab::MatchResult r = o.finish(c.timedOut, c.status, 60, 60, 3600);
        EXPECT_EQ(r.status, c.expected);
        EXPECT_NE(r.problem.find(c.said), std::string::npos) << r.problem;
    }
}

// A game that fails is reported with the first line of its standard error (what went wrong
// first) as well as the last (what it came to).
TEST(MatchLab, AFailedGameKeepsItsFirstAndLastWords) {
    const std::string dir = testing::TempDir() + "tf_lab_failing";
    // Does nothing when the directory is left from an earlier run.
    std::filesystem::create_directories(dir);
    const std::string game = dir + "/game.sh";
    {
        // The block closes the file before it is run. Until then the text may still be in the
        // stream's buffer, and Linux refuses to execute a file that is open for writing.
        std::ofstream script(game);
        script << "#!/bin/sh\necho 'cannot read res/x.png: truncated' >&2\necho 'more of it' >&2\n"
                  "echo 'gave up' >&2\nexit 3\n";
    }
    // A file made by ofstream has no execute permission, so the script could not be started
    // without this.
    std::filesystem::permissions(game, std::filesystem::perms::owner_all);
    const lab::MatchResult r =
        lab::playMatch({"yoran", "lumek", 1, "fighter", "normal"}, game, "", dir + "/wd", 30, 60);
    EXPECT_EQ(r.status, lab::MatchResult::Status::Failed);
    // The script writes three lines to standard error; the middle one belongs to neither end, so
    // the report must pick out the first and the last.
    EXPECT_NE(r.problem.find("first words: cannot read res/x.png: truncated"), std::string::npos) << r.problem;
    EXPECT_NE(r.problem.find("last words: gave up"), std::string::npos) << r.problem;
}
