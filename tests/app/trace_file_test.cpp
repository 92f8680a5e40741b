// The trace file of the real program: whole lines as they happen, even when the program is
// killed, and a fight seen through --tree-at, --dump-every and a scripted punch.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/read_json.h"
#include "files.h"

using testfiles::readAll;

extern char** environ;

namespace {

using Value = testjson::Json;

// Every line of a trace, parsed; a line that is not valid JSON fails the test.
std::vector<Value> parseLines(const std::string& text) {
    std::vector<Value> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the trace ends inside a line: " << text.substr(start, 200);
            break;
        }
        std::string error;
        out.push_back(testjson::parse(text.substr(start, end - start), &error));
        EXPECT_TRUE(error.empty()) << error << " in line " << out.size();
        start = end + 1;
    }
    return out;
}

std::string scratchDir(const std::string& name) {
    std::string dir = testing::TempDir() + "tf_trace_file_" + name + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A run with no end of its own (a hung game, as far as the tester knows), killed once its
// trace has grown into the fight: what is in the file then is whole lines, the last one
// included.
TEST(TraceFile, AKilledRunLeavesOnlyWholeLines) {
    const std::string dir = scratchDir("killed");
    const std::string trace = dir + "trace.jsonl";
    std::vector<std::string> args = {TF_TWELVEFISTS_BIN, "--headless", "--fight", "yoran,lumek",
                                     "--dump-every",     "1",          "--trace", trace,
                                     "--writable-dir",   dir + "wd"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Past the versus screen into the fight (a state line a frame), then killed mid-run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto size = [&] {
        std::error_code ec;
        const auto n = std::filesystem::file_size(trace, ec);
        return ec ? 0 : n;
    };
    while (size() < 400000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended by itself before it was killed";

    std::string text = readAll(trace);
    ASSERT_GE(text.size(), 400000u);
    // The kernel stops a write to a file between two of its pages for a kill, so the line
    // being written at that moment may end early; every line before it is whole.
    const size_t cut = text.size() - (text.rfind('\n') + 1);
    EXPECT_LT(cut, 4096u) << "more than the line the kill met is missing its end";
    text.resize(text.size() - cut);
    const std::vector<Value> lines = parseLines(text);
    ASSERT_FALSE(lines.empty());
    // Frame after frame up to the end, the fight's included.
    long previous = 0;
    bool fight = false;
    for (const Value& line : lines) {
        EXPECT_GE(long(line.at("frame").get<double>()), previous);
        previous = long(line.at("frame").get<double>());
        fight = fight || line.value("scene", "") == "HelloWorld";
    }
    EXPECT_TRUE(fight);
}

const Value* findNode(const Value& node, const std::function<bool(const Value&)>& match) {
    if (match(node)) return &node;
    for (const Value& child : node.at("children"))
        if (const Value* found = findNode(child, match)) return found;
    return nullptr;
}

// The check a tester makes by hand: the tree at 7 s shows the HUD and both fighters with
// their hit boxes and animations, state lines come every 60 frames, and a punch tapped at
// 7.5 s shows its routine, its hit box and the contact of that box on the frames they happen.
TEST(TraceFile, AFightIsSeenThroughTheTreeTheStateLinesAndAScriptedPunch) {
    const std::string dir = scratchDir("fight");
    {
        std::ofstream script(dir + "punch.txt");
        script << "at 7.5 tap 896 244   # the punch button\n";
    }
    const std::string cmd = std::string(TF_TWELVEFISTS_BIN) + " --headless --seed 1 --fight yoran,lumek --tree-at 7" +
                            " --dump-every 60 --seconds 8 --script " + dir + "punch.txt --writable-dir " + dir +
                            "wd --trace " + dir + "trace.jsonl 2>/dev/null >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::vector<Value> lines = parseLines(readAll(dir + "trace.jsonl"));

    std::vector<const Value*> trees, states, routines, hitboxes, contacts;
    for (const Value& l : lines) {
        const std::string event = l.at("event").get<std::string>();
        if (event == "tree") trees.push_back(&l);
        if (event == "state") states.push_back(&l);
        if (event == "routine" && l.at("name").get<std::string>() == "makeFighterPunch") routines.push_back(&l);
        if (event == "hitbox" && l.at("tag").get<double>() == 301) hitboxes.push_back(&l);
        if (event == "contact" && (l.at("a").get<double>() == 301 || l.at("b").get<double>() == 301))
            contacts.push_back(&l);
    }

    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0]->at("frame").get<double>(), 420);
    const Value& scene = trees[0]->at("nodes").at(0);
    auto byClass = [](const char* cls) { return [cls](const Value& n) { return n.value("class", "") == cls; }; };
    const Value* hud = findNode(scene, byClass("GameHud"));
    ASSERT_NE(hud, nullptr);
    for (const char* picture : {"res/images/buttons/punchUp.png", "res/images/buttons/pauseButton1.png",
                                "res/images/healthbar.png", "yoranavatar.png", "lumekavatar.png"})
        EXPECT_NE(findNode(*hud, [&](const Value& n) { return n.value("picture", "") == picture; }), nullptr)
            << picture;
    for (int tag : {101, 102}) {
        const Value* fighter = findNode(
            scene, [tag](const Value& n) { return n.value("tag", 0.0) == tag && n.value("class", "") == "Sprite"; });
        ASSERT_NE(fighter, nullptr) << tag;
        EXPECT_EQ(fighter->at("children").size(), 4u) << "the four hit boxes";
        ASSERT_EQ(fighter->at("running").size(), 1u);
        EXPECT_EQ(fighter->at("running").at(0).get<std::string>(), tag == 101 ? "yoranidle" : "lumekidlecomputer");
    }

    // Frames 0, 60, ... 420 and the line at exit (frame 479).
    ASSERT_EQ(states.size(), 9u);
    for (size_t i = 0; i + 1 < states.size(); ++i) EXPECT_EQ((*states[i]).at("frame").get<double>(), 60.0 * double(i));
    EXPECT_TRUE(states[7]->contains("fighterSpriteAnimation"));

    ASSERT_EQ(routines.size(), 1u);
    const double punch = routines[0]->at("frame").get<double>();
    EXPECT_EQ(punch, 450);
    ASSERT_EQ(hitboxes.size(), 2u);
    EXPECT_EQ(hitboxes[0]->at("frame").get<double>(), punch + 4);
    EXPECT_TRUE(hitboxes[0]->at("on").get<bool>());
    EXPECT_EQ(hitboxes[1]->at("frame").get<double>(), punch + 9);
    EXPECT_FALSE(hitboxes[1]->at("on").get<bool>());
    ASSERT_FALSE(contacts.empty());
    EXPECT_EQ(contacts[0]->at("frame").get<double>(), punch + 4) << "the box touches a body the frame it goes on";
}

}  // namespace
