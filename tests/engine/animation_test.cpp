// Animations, their cache and the animate action.
#include "engine/animation.h"
#include "engine/sprite.h"
#include "media_support.h"

using namespace engine;
using media_test::MediaTest;

namespace {

// Loads sheet.plist into the frame cache before each test, so that frame() can look pictures up by
// name. Asking for a name the sheet lacks writes a log line, which the test on missing frames
// counts.
class AnimationTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    }
    static SpriteFrame* frame(const char* name) { return SpriteFrameCache::getInstance()->getSpriteFrameByName(name); }

    // A running scene holding one sprite.
    Sprite* spriteInScene() {
        Scene* scene = Scene::create();
        Sprite* s = Sprite::createWithSpriteFrameName("turned.png");
        scene->addChild(s);
        // The scene is only pending until the next frame, so one step is taken here to make it the
        // running scene. Steps in the tests then count from the start of their own action.
        Director::getInstance()->runWithScene(scene);
        step();
        return s;
    }
};

TEST_F(AnimationTest, DurationIsFramesTimesDelayTimesLoops) {
    // The fourth row is 2 frames * 0.1 s * 3 loops = 0.6 s. The last row is the exception to the
    // product: 0 loops still lasts one pass, 0.5 s.
    struct Case {
        size_t frames;
        float delay;
        unsigned loops;
        float duration;
    } cases[] = {
        {2, 0.08f, 1, 0.16f}, {3, 0.18f, 1, 0.54f}, {4, 0.4f, 1, 1.6f}, {2, 0.1f, 3, 0.6f}, {1, 0.5f, 0, 0.5f}};
    for (const Case& c : cases) {
        // Only the number of frames matters for the duration, so one picture is repeated.
        std::vector<SpriteFrame*> frames(c.frames, frame("hero1.png"));
        Animation* a = Animation::createWithSpriteFrames(frames, c.delay, c.loops);
        EXPECT_NEAR(a->getDuration(), c.duration, 1e-6);
        EXPECT_NEAR(Animate::create(a)->getDuration(), c.duration, 1e-6);
    }
}

TEST_F(AnimationTest, PlaysFramesInOrderAndEndsOnTheLastOne) {
    Sprite* s = spriteInScene();
    SpriteFrame* a = frame("hero1.png");
    SpriteFrame* b = frame("hero2.png");
    s->runAction(Animate::create(Animation::createWithSpriteFrames({a, b}, 0.08f, 1)));
    std::vector<SpriteFrame*> seen;
    // Entry i of seen is the picture after i + 1 frames. The change is due at 0.08 s, or 4.8
    // frames, so entry 3 (0.067 s) still shows the first picture and entry 5 (0.1 s) the second.
    // Two steps past the tenth check that the last picture stays.
    for (int i = 0; i < 12; ++i) {
        step();
        seen.push_back(s->getSpriteFrame());
    }
    // 0.16 s is ten frames: frame one for the first half, frame two for the rest and after.
    EXPECT_EQ(seen[0], a);
    EXPECT_EQ(seen[3], a);
    EXPECT_EQ(seen[5], b);
    EXPECT_EQ(seen[9], b);
    EXPECT_EQ(seen[11], b);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, ReversePlaysTheFramesBackwards) {
    Sprite* s = spriteInScene();
    Animation* anim =
        Animation::createWithSpriteFrames({frame("hero1.png"), frame("hero2.png"), frame("turned.png")}, 0.1f);
    Animate* back = Animate::create(anim)->reverse();
    ASSERT_NE(back->getAnimation(), nullptr);
    const auto& frames = back->getAnimation()->getFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], frame("turned.png"));
    EXPECT_EQ(frames[2], frame("hero1.png"));
    EXPECT_NEAR(back->getDuration(), 0.3f, 1e-6);
    // The sprite already shows turned.png, the first picture of the reversed run, so ending on
    // hero1.png proves that the frames advanced. The run takes 18 frames; 30 steps go well past
    // its end.
    s->runAction(back);
    step(30);
    EXPECT_EQ(s->getSpriteFrame(), frame("hero1.png"));
}

TEST_F(AnimationTest, AddingUnderAnExistingKeyReplacesIt) {
    auto* cache = AnimationCache::getInstance();
    Animation* first = Animation::createWithSpriteFrames({frame("hero1.png")}, 0.1f);
    Animation* second = Animation::createWithSpriteFrames({frame("hero2.png"), frame("hero1.png")}, 0.2f);
    cache->addAnimation(first, "yoranpunch");
    cache->addAnimation(second, "yoranpunch");
    // A size of 1 after two additions shows that the second took the place of the first. It also
    // relies on the cache being empty when the test starts.
    EXPECT_EQ(cache->size(), 1u);
    EXPECT_EQ(cache->getAnimation("yoranpunch"), second);
    // Keys are matched whole: a longer key that begins with a stored one finds nothing.
    EXPECT_EQ(cache->getAnimation("yoranpunchcomputer"), nullptr);
}

TEST_F(AnimationTest, MissingFramesAreSkippedAndAnAnimationWithoutFramesIsNotRegistered) {
    auto* cache = AnimationCache::getInstance();
    std::vector<SpriteFrame*> frames = {frame("hero1.png"), frame("missing2.png"), frame("hero2.png")};
    // The log is read before any animation is built, so the one line comes from the frame lookup
    // itself.
    auto logs = events("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("missing2.png"), std::string::npos);
    Animation* anim = Animation::createWithSpriteFrames(frames, 0.1f);
    EXPECT_EQ(anim->getFrames().size(), 2u);
    // The missing picture leaves no gap in time: two frames of 0.1 s remain, not three.
    EXPECT_NEAR(anim->getDuration(), 0.2f, 1e-6);
    cache->addAnimation(anim, "walk");
    EXPECT_EQ(cache->getAnimation("walk"), anim);

    Animation* none = Animation::createWithSpriteFrames({frame("gone1.png"), frame("gone2.png")}, 0.1f);
    cache->addAnimation(none, "gone");
    EXPECT_EQ(cache->getAnimation("gone"), nullptr);
    cache->addAnimation(nullptr, "null");
    // Still only "walk": neither the animation without frames nor the null one added an entry.
    EXPECT_EQ(cache->size(), 1u);
}

TEST_F(AnimationTest, AnimateOfNothingLastsNoTimeAndDoesNothing) {
    Sprite* s = spriteInScene();
    SpriteFrame* before = s->getSpriteFrame();
    // The key is not in the cache, so the action is made from a null animation. It must still be a
    // usable object, and so must its reverse, because callers pass a lookup's result straight on.
    Animate* a = Animate::create(AnimationCache::getInstance()->getAnimation("not-there"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getDuration(), 0);
    EXPECT_NE(a->reverse(), nullptr);
    s->runAction(a);
    step();
    EXPECT_EQ(s->getSpriteFrame(), before);
    // With a duration of 0 the action is finished and removed in its first step.
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

}  // namespace
