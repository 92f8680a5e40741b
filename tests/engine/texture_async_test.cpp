// Asynchronous texture loads: queue order, deterministic frames, and synchronous loads of
// queued paths.
#include <chrono>
#include <thread>

#include "media_support.h"

using namespace engine;
using media_test::MediaTest;

namespace {

class AsyncTexture : public MediaTest {
protected:
    struct Completion {
        std::string path;
        long frame;
        // Not retained here, so it is usable only while something else keeps the texture; null
        // after a failed load.
        Texture2D* texture;
    };
    // The path is captured by copy because the callback runs in a later frame. The fixture is
    // captured by pointer and must outlive the loads still queued.
    void queue(const std::string& path) {
        TextureCache::getInstance()->addImageAsync(path, [this, path](Texture2D* t) {
            done.push_back({path, Director::getInstance()->getTotalFrames(), t});
        });
    }
    std::vector<Completion> done;
};

TEST_F(AsyncTexture, DeterministicModeCompletesOnePerFrameInQueueOrderFromTheNextFrame) {
    TextureCache::setDeterministic(true);
    Director::getInstance()->runWithScene(Scene::create());
    step();  // frame 1
    // Queued after frame 1, the four loads complete in frames 2, 3, 4 and 5; the failing one takes
    // a frame like the others.
    queue("quad.png");
    queue("red.png");
    queue("missing.png");
    queue("sheet.png");
    EXPECT_TRUE(done.empty());
    step(6);
    ASSERT_EQ(done.size(), 4u);
    const char* order[] = {"quad.png", "red.png", "missing.png", "sheet.png"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(done[i].path, order[i]);
        EXPECT_EQ(done[i].frame, long(2 + i));
    }
    EXPECT_NE(done[0].texture, nullptr);
    EXPECT_EQ(done[0].texture, TextureCache::getInstance()->getTextureForKey("quad.png"));
    EXPECT_EQ(done[2].texture, nullptr);  // a failed load still completes, with nothing
    EXPECT_EQ(count("asset-error"), 1u);
    EXPECT_EQ(TextureCache::getInstance()->pendingAsyncCount(), 0u);
}

TEST_F(AsyncTexture, SynchronousLoadOfAQueuedPathWorksAndTheCompletionStillComesOnce) {
    for (bool deterministic : {true, false}) {
        SCOPED_TRACE(deterministic);
        // The second round must not find the texture left by the first.
        TextureCache::getInstance()->removeAllTextures();
        done.clear();
        TextureCache::setDeterministic(deterministic);
        // Two requests for one path are two completions, though they share a single texture.
        queue("quad.png");
        queue("quad.png");
        // With the worker running, it may be loading the same file at this moment; whichever is
        // first, both callbacks must get this texture.
        Texture2D* now = TextureCache::getInstance()->addImage("quad.png");
        ASSERT_NE(now, nullptr);
        for (int i = 0; i < 500 && done.size() < 2; ++i) {
            step();
            // The deterministic mode needs only frames to pass, while the worker needs real time.
            if (!deterministic) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(done.size(), 2u);
        EXPECT_EQ(done[0].texture, now);
        EXPECT_EQ(done[1].texture, now);
        EXPECT_EQ(TextureCache::getInstance()->size(), 1u);
        // A completion delivered twice would show up in these extra frames.
        step(3);
        EXPECT_EQ(done.size(), 2u);
    }
}

TEST_F(AsyncTexture, WorkerThreadDeliversInQueueOrder) {
    TextureCache::setDeterministic(false);
    const char* order[] = {"sheet.png", "quad.png", "none.png", "red.png", "digits.png"};
    for (const char* p : order) queue(p);
    for (int i = 0; i < 1000 && done.size() < 5; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(done.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(done[i].path, order[i]);
    // The exact frame depends on the worker's speed, so only a lower bound is checked.
    EXPECT_GE(done[0].frame, 1);
    // The failed load keeps its third place in the order and is not delivered early.
    EXPECT_EQ(done[2].texture, nullptr);
    EXPECT_NE(done[4].texture, nullptr);
    EXPECT_EQ(count("asset-error"), 1u);
}

}  // namespace
