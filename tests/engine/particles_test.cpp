// Particle definitions, emission and the built-in effects.
#include "engine/particles.h"
#include "engine/scheduler.h"
#include "engine/plist.h"
#include "media_support.h"

using namespace engine;
using media_test::MediaTest;

namespace {

// Follows particle systems from their definition files to the number of live particles over time.
// Settings and textures can be checked right after creation, but emission needs the system to be
// in a running scene, which runScene sets up and step() then advances at 60 frames a second.
// Expected counts are rate times elapsed time, with a tolerance of one for a particle due right at
// a frame boundary. One test also guards the game's random sequence against draws made by effects.
class Particles : public MediaTest {
protected:
    // Returns the scene so that a test can add more nodes to it once it has been handed to the
    // director.
    Scene* runScene(Node* child) {
        Scene* scene = Scene::create();
        scene->addChild(child);
        Director::getInstance()->runWithScene(scene);
        return scene;
    }
};

TEST_F(Particles, ReadsAGravityDefinitionWithItsTextureFile) {
    ParticleSystem* p = ParticleSystem::create("gravity.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(count("asset-error"), 0u);
    const ParticleSettings& s = p->getSettings();
    EXPECT_EQ(s.mode, ParticleSettings::Mode::GRAVITY);
    EXPECT_EQ(s.maxParticles, 40);
    EXPECT_EQ(s.duration, -1);
    EXPECT_FLOAT_EQ(s.speed, 100);
    EXPECT_FLOAT_EQ(s.gravity.y, -50);
    EXPECT_FLOAT_EQ(s.radialAccelVar, 1);
    EXPECT_FLOAT_EQ(s.tangentialAccelVar, 0.5f);
    EXPECT_FLOAT_EQ(s.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(s.endColor.b, 1);
    EXPECT_FLOAT_EQ(s.endSpin, 90);
    EXPECT_EQ(s.blend, BlendMode::Additive);
    EXPECT_EQ(p->getPosition(), Vec2(160, 240));
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 20);  // 40 particles / 2 s
    ASSERT_NE(p->getTexture(), nullptr);
    // The same pointer as in the cache shows that the file's texture is shared and not loaded
    // privately.
    EXPECT_EQ(p->getTexture(), TextureCache::getInstance()->getTextureForKey("red.png"));
}

TEST_F(Particles, ReadsARadiusDefinitionWithAnEmbeddedTexture) {
    ParticleSystem* p = ParticleSystem::create("radius.plist");
    EXPECT_EQ(count("asset-error"), 0u);
    const ParticleSettings& s = p->getSettings();
    EXPECT_EQ(s.mode, ParticleSettings::Mode::RADIUS);
    EXPECT_FLOAT_EQ(s.startRadius, 50);
    EXPECT_FLOAT_EQ(s.endRadius, 10);
    EXPECT_FLOAT_EQ(s.rotatePerSecond, 180);
    EXPECT_FLOAT_EQ(s.duration, 0.5f);
    EXPECT_EQ(s.blend, BlendMode::Alpha);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 2);
    // The embedded picture wins: no file of that name is looked for.
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("embedded_dot.png"), nullptr);
}

TEST_F(Particles, EmitsAtItsRateAndStopsAfterItsDuration) {
    ParticleSystem* p = ParticleSystem::create("radius.plist");  // 30 over 1.5 s: 20 a second
    runScene(p);
    step(31);  // the first frame starts the scene; then 30 steps = 0.5 s
    // 20 a second for 0.5 s makes 10. Emission has ended by now, but these particles live on for
    // about 1.5 s, which the next 120 steps (2 s) outlast.
    EXPECT_NEAR(p->getParticleCount(), 10, 1);
    EXPECT_FALSE(p->isActive());
    // Radius mode: every particle circles at a radius shrinking from 50 towards 10.
    step(120);
    EXPECT_EQ(p->getParticleCount(), 0);

    ParticleSystem* q = ParticleSystem::create("gravity.plist");
    // 120 a second is 2 a frame, so 10 frames give about 20. After 70 frames 140 would be due, and
    // with a life of about 2 s none would have died, so only the cap holds the count at 40.
    q->setEmissionRate(120);
    runScene(q);
    step(10);
    EXPECT_NEAR(q->getParticleCount(), 20, 1);
    step(60);
    EXPECT_EQ(q->getParticleCount(), 40);  // capped at maxParticles
}

TEST_F(Particles, OutsideTheTreeNothingIsSteppedOrHeld) {
    // The RefPtr keeps the system alive, since it has no parent to hold it.
    RefPtr<ParticleSystem> aura(ParticleSystem::create("gravity.plist"));
    aura->setEmissionRate(500);
    runScene(Node::create());
    step(60);
    EXPECT_EQ(aura->getParticleCount(), 0);
    EXPECT_FALSE(Director::getInstance()->getScheduler()->isScheduled(aura.get(), "engine.particles.step"));
}

TEST_F(Particles, DrawingFromItsOwnGeneratorLeavesTheGamesDrawsAlone) {
    // Both runs start from the same seed and a reset director, and record two game draws after
    // each frame. If an effect took even one number from the shared source, every later draw would
    // shift and the lists would differ.
    auto draws = [&](bool withEffects) {
        setRandomSource(makeSeededRandom(42));
        Director::reset();
        Scene* scene = Scene::create();
        if (withEffects) {
            scene->addChild(ParticleExplosion::create());
            scene->addChild(ParticleFlower::create());
            scene->addChild(ParticleSystem::create("gravity.plist"));
        }
        Director::getInstance()->runWithScene(scene);
        std::vector<uint32_t> out;
        for (int i = 0; i < 30; ++i) {
            step();
            out.push_back(engine::arc4random());
            out.push_back(uint32_t(engine::lrand48()));
        }
        return out;
    };
    auto plain = draws(false);
    auto with = draws(true);
    // Done before the comparison so that the seeded source does not stay in place for later tests.
    setRandomSource(nullptr);
    EXPECT_EQ(plain, with);
}

TEST_F(Particles, BuiltInEffectsBurstAndBloom) {
    ParticleExplosion* boom = ParticleExplosion::create();
    ParticleFlower* flower = ParticleFlower::create();
    ASSERT_NE(boom->getTexture(), nullptr);
    EXPECT_GT(boom->getSettings().duration, 0);
    EXPECT_EQ(flower->getSettings().duration, ParticleSystem::DURATION_INFINITY);
    Scene* scene = runScene(boom);
    scene->addChild(flower);
    step(10);
    EXPECT_GT(boom->getParticleCount(), 200);  // out almost at once
    // The burst has used up its duration within 10 frames while its particles are still alive. The
    // flower has no end and goes on emitting.
    EXPECT_FALSE(boom->isActive());
    EXPECT_GT(flower->getParticleCount(), 0);
    EXPECT_TRUE(flower->isActive());
    // Three seconds are enough for the last particles of the explosion to die.
    step(180);
    EXPECT_EQ(boom->getParticleCount(), 0);
}

}  // namespace
