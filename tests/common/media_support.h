// Shared set-up of the media tests: the fixture folder as asset root, empty caches, a fresh
// scene runner, and the trace captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/sprite_frame.h"
#include "engine/system.h"
#include "engine/texture.h"
#include "engine/trace.h"

namespace media_test {

// Gives each media test an engine in a known state and a record of what it traces. SetUp() resets
// the engine, points the asset root at the fixture folder and then starts collecting trace lines,
// which events() and count() search by event name. A test can swap in asset files of its own with
// useScratchAssets() and advance the scene with step(). The engine's singletons outlive the test,
// so TearDown() resets them again and removes the temporary files.
inline std::string fixtureDir() { return std::string(TF_TEST_FIXTURE_DIR) + "/media"; }

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        engine::FileUtils::getInstance()->setAssetRoot(fixtureDir());
        // Set after the reset, so `trace` starts without lines from clearing the previous state.
        engine::trace::setSink([this](const std::string& line) { trace.push_back(line); });
    }
    void TearDown() override {
        // The sink captures `this`, so it has to go before the fixture is destroyed; lines traced
        // by the reset below are dropped as well.
        engine::trace::setSink(nullptr);
        resetEngine();
        engine::FileUtils::getInstance()->setAssetRoot(".");
        if (!scratch.empty()) std::filesystem::remove_all(scratch);
    }
    // Pending texture loads are cancelled first and the textures removed last, after the scene,
    // the animations, the frames and the autorelease pool. The deterministic switch goes back to
    // off, so that a test that turned it on doesn't affect the next.
    static void resetEngine() {
        engine::TextureCache::getInstance()->cancelAsyncLoads();
        engine::Director::reset();
        engine::AnimationCache::getInstance()->removeAllAnimations();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::purgeFontCaches();
        engine::ParticleSystem::purgeDefinitionCache();
        engine::AutoreleasePool::drain();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::TextureCache::setDeterministic(false);
    }

    // Lines of one trace event ("asset-error", "log", "sound" ...).
    std::vector<std::string> events(const std::string& name) const {
        std::vector<std::string> out;
        // A plain text match that includes the closing quote, so "asset" doesn't find
        // "asset-error". It relies on the line having no space after the colon.
        for (auto& l : trace)
            if (l.find("\"event\":\"" + name + "\"") != std::string::npos) out.push_back(l);
        return out;
    }
    size_t count(const std::string& name) const { return events(name).size(); }

    // A temporary asset root holding the given files (name -> bytes).
    void useScratchAssets(const std::vector<std::pair<std::string, std::string>>& files) {
        if (scratch.empty()) {
            // The process id and test name keep parallel runs apart. An empty `scratch` marks the
            // first call, which clears leftovers; later calls in the same test add to the folder
            // or overwrite files of the same name.
            scratch = std::filesystem::temp_directory_path() /
                      ("tf-media-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::remove_all(scratch);
            std::filesystem::create_directories(scratch);
        }
        for (auto& [name, bytes] : files) {
            auto path = scratch / name;
            std::filesystem::create_directories(path.parent_path());
            // The temporary stream closes at the end of the statement, so the bytes are written
            // out before the asset root changes.
            std::ofstream(path, std::ios::binary) << bytes;
        }
        engine::FileUtils::getInstance()->setAssetRoot(scratch.string());
    }

    static std::string readFixture(const std::string& name) {
        // Goes by the fixture folder, not the current asset root, so it doesn't follow a switch to
        // scratch assets. An unreadable file gives "", just like an empty one.
        return engine::FileUtils::getInstance()->readFile(fixtureDir() + "/" + name).value_or("");
    }

    // One frame of the scene runner.
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
    }

    std::vector<std::string> trace;
    std::filesystem::path scratch;
};

}  // namespace media_test
