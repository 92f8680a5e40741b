// Small helpers for driving the real screens headless: the options of a test run, the screen
// on show, and the scene and sound events of the trace.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/transition.h"

namespace testgame {

inline app::Options headlessOptions(uint64_t seed = 1, const std::string& start = "") {
    app::Options o;
    o.headless = true;
    o.seed = seed;
    o.assets = TF_TEST_ASSET_DIR;
    o.writableDir = testing::TempDir() + "tf_game_wd";
    o.start = start;
    return o;
}

// The scene a player sees: the incoming one during a transition; the pending one before the
// first frame.
inline engine::Scene* shownScene() {
    auto* director = engine::Director::getInstance();
    engine::Scene* s = director->getRunningScene();
    if (!s) s = director->getNextScene();
    while (s && s->isTransition()) s = static_cast<engine::TransitionScene*>(s)->getInScene();
    return s;
}

// The screen's own layer of a scene (of the incoming scene of a transition), if it is a T.
template <class T>
T* layerOf(engine::Scene* s) {
    while (s && s->isTransition()) s = static_cast<engine::TransitionScene*>(s)->getInScene();
    if (!s) return nullptr;
    for (engine::Node* child : s->getChildren())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

template <class T>
T* shownLayer() {
    return layerOf<T>(shownScene());
}

// The layer of the scene asked for last (pending until the next frame), if it is a T.
template <class T>
T* requestedLayer() {
    auto* director = engine::Director::getInstance();
    return layerOf<T>(director->getNextScene() ? director->getNextScene() : director->getRunningScene());
}

// ---- trace lines ---------------------------------------------------------------------------

// The raw text of a top-level field's value ("abc" without quotes for strings).
inline std::string field(const std::string& line, const std::string& key) {
    const std::string k = "\"" + key + "\":";
    size_t p = line.find(k);
    if (p == std::string::npos) return {};
    p += k.size();
    if (line[p] == '"') {
        std::string out;
        for (size_t i = p + 1; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            out += line[i];
        }
        return out;
    }
    size_t e = line.find_first_of(",}", p);
    return line.substr(p, e - p);
}

struct SceneChange {
    long frame;
    std::string scene, transition;
    double duration;
};

inline std::vector<SceneChange> sceneChanges(const app::Runner& r) {
    std::vector<SceneChange> out;
    for (const auto& l : r.traceEvents("scene"))
        out.push_back({std::atol(field(l, "frame").c_str()), field(l, "scene"), field(l, "transition"),
                       std::atof(field(l, "duration").c_str())});
    return out;
}

struct Sound {
    long frame;
    std::string file;
};

inline std::vector<Sound> sounds(const app::Runner& r) {
    std::vector<Sound> out;
    for (const auto& l : r.traceEvents("sound"))
        out.push_back({std::atol(field(l, "frame").c_str()), field(l, "file")});
    return out;
}

inline int countSounds(const app::Runner& r, const std::string& file) {
    int n = 0;
    for (const auto& s : sounds(r)) n += s.file == file;
    return n;
}

// Steps frame by frame until the screen on show is a T (at most `maxFrames`); returns it as
// soon as its scene runs, which may be during the transition into it.
template <class T>
T* stepUntilShown(app::Runner& r, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (T* layer = shownLayer<T>(); layer && engine::Director::getInstance()->getRunningScene()) return layer;
        r.step(1);
    }
    return shownLayer<T>();
}

// The same, then on until the transition into it is over and it takes touches.
template <class T>
T* stepUntilSettled(app::Runner& r, int maxFrames) {
    T* layer = stepUntilShown<T>(r, maxFrames);
    for (int i = 0; layer && i < maxFrames && engine::Director::getInstance()->getRunningScene()->isTransition(); ++i)
        r.step(1);
    return layer;
}

// Where a layout test expects a node: its position (the anchor's place in the parent), its
// size on screen and its z-order.
struct Placement {
    const char* what;
    engine::Node* node;
    float x, y, w, h;
    int z;
};

// Every label's text in a node's tree, depth-first.
inline void collectTexts(const engine::Node* n, std::vector<std::string>& out) {
    if (auto* label = dynamic_cast<const engine::Label*>(n)) out.push_back(label->getString());
    for (const engine::Node* c : n->getChildren()) collectTexts(c, out);
}

inline std::vector<std::string> textsIn(const engine::Node* n) {
    std::vector<std::string> out;
    if (n) collectTexts(n, out);
    return out;
}

inline bool hasText(const engine::Node* n, const std::string& text) {
    const auto texts = textsIn(n);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The menu item of a tree whose label reads `text` (the game's text buttons), or null.
inline engine::MenuItem* buttonReading(engine::Node* n, const std::string& text) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(n); item && hasText(item, text)) return item;
    for (engine::Node* c : n->getChildren())
        if (engine::MenuItem* found = buttonReading(c, text)) return found;
    return nullptr;
}

// A tap at a node's centre, as a finger's; steps the two frames of the tap.
inline void tapOn(app::Runner& r, engine::Node* n) {
    const engine::Rect box = n->getBoundingBox();
    const engine::Vec2 p = n->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    r.tap(p.x, p.y);
    r.step(2);
}

inline void expectPlacements(std::initializer_list<Placement> placements) {
    for (const Placement& e : placements) {
        SCOPED_TRACE(e.what);
        ASSERT_NE(e.node, nullptr);
        EXPECT_NEAR(e.node->getPositionX(), e.x, 0.01);
        EXPECT_NEAR(e.node->getPositionY(), e.y, 0.01);
        EXPECT_NEAR(e.node->getBoundingBox().size.width, e.w, 0.01);
        EXPECT_NEAR(e.node->getBoundingBox().size.height, e.h, 0.01);
        EXPECT_EQ(e.node->getLocalZOrder(), e.z);
    }
}

}  // namespace testgame
