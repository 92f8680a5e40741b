// A fight-like scene from the generated asset tree (sheets, fonts, gauges, particles), when
// the tree has been built; checks that every media file of the set loads without an error.
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/progress.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "media_support.h"

using namespace engine;
using media_test::MediaTest;

namespace {

class RealAssets : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // One sheet stands for the whole tree. Skipping inside SetUp() also keeps the test body
        // from running, so without the assets nothing is reported as failed.
        if (!std::filesystem::exists(std::string(TF_TEST_ASSET_DIR) + "/res/images/yoran.plist"))
            GTEST_SKIP() << "the asset tree is not built (target assets)";
        FileUtils::getInstance()->setAssetRoot(TF_TEST_ASSET_DIR);
    }
    // Takes a point with y up, while image rows count from the top: y 300 of 640 is row 339. Alpha
    // is masked off, so opaque black counts as unlit.
    static bool lit(const Image& img, float x, float y) {
        uint32_t p = img.at(int(x), img.height - 1 - int(y));
        return (p & 0xffffff) != 0;
    }
};

TEST_F(RealAssets, EverySheetFontAndParticleFileLoadsAndAFightFrameShowsThem) {
    const char* stems[] = {"yoran", "lumek",  "nivrek",  "ulbek", "iruun",  "dravon",
                           "wobba", "ezzrak", "quorran", "medro", "hakkor", "orvid"};
    for (const char* stem : stems)
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string("res/images/") + stem + ".plist");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/images/mon1.plist");
    for (const char* p :
         {"res/Particles/red_texture.plist", "res/Particles/bloodExplode.plist", "res/Particles/ExplodingRing.plist",
          "res/Particles/block.plist", "res/powerParticles/bigPowerHero.plist"}) {
        SCOPED_TRACE(p);
        // Creating the system reads its file; the checks then want both a texture and room for
        // particles.
        ParticleSystem* system = ParticleSystem::create(p);
        EXPECT_NE(system->getTexture(), nullptr);
        EXPECT_GT(system->getTotalParticles(), 0);
    }

    EXPECT_GT(Sprite::create("res/images/home.jpg")->getContentSize().width, 0);  // a JPEG

    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    step();
    Sprite* stage = Sprite::create("res/images/backscape/kelvarroBack.png");
    stage->setPosition(568, 320);
    // Stretches the backdrop to the full 1136 x 640. The lower limit of 1 avoids a division by
    // zero if the picture has no size, so a missing file shows up in the checks below instead.
    stage->setScale(1136 / std::max(1.0f, stage->getContentSize().width),
                    640 / std::max(1.0f, stage->getContentSize().height));
    scene->addChild(stage, 0);
    Sprite* fighter = Sprite::createWithSpriteFrameName("yoranidle1.png");
    fighter->setScale(2.56f);
    fighter->setPosition(284, 300);
    scene->addChild(fighter, 4);
    Sprite* opponent = Sprite::createWithSpriteFrameName("hakkoridle1.png");
    opponent->setScale(2.56f);
    opponent->setFlippedX(true);
    opponent->setPosition(852, 300);
    scene->addChild(opponent, 3);
    ProgressTimer* health = ProgressTimer::create(Sprite::create("res/images/healthbar.png"));
    health->setType(ProgressTimer::Type::BAR);
    health->setMidpoint({1, 0});
    health->setBarChangeRate({1, 0});
    health->setPercentage(60);
    // Scaled to 397.6 wide and centred on 312.4, the gauge starts at 312.4 - 198.8 = 113.6. At 60
    // % the left 40 %, about 159, is hidden, which puts the edge near 272.
    health->setScale(397.6f / std::max(1.0f, health->getContentSize().width),
                     25.6f / std::max(1.0f, health->getContentSize().height));
    health->setPosition(312.4f, 563.2f);
    scene->addChild(health, 10);
    Label* round = Label::createWithTTF("Round 1", "fonts/Marker Felt.TTF", 55, Size(), TextHAlignment::CENTER);
    round->setPosition(568, 96);
    scene->addChild(round, 10);
    Label* loading = Label::createWithBMFont("fonts/arial-unicode-26.fnt", "Loading Game...");
    loading->setScale(1.28f);
    loading->setPosition(568, 480);
    scene->addChild(loading, 2);
    ParticleSystem* aura = ParticleSystem::create("res/powerParticles/bigPowerHero.plist");
    aura->setPosition(568, 320);
    scene->addChild(aura, 5);
    // Half a second, so that the aura has emitted particles by the time they are counted.
    step(30);

    // The first error is added to the message only if there is one, since the list is empty
    // otherwise.
    EXPECT_EQ(count("asset-error"), 0u) << (count("asset-error") ? events("asset-error")[0] : "");
    EXPECT_GT(fighter->getContentSize().width, 0);
    EXPECT_GT(round->getContentSize().width, 100);
    EXPECT_GT(loading->getContentSize().width, 100);
    EXPECT_GT(aura->getParticleCount(), 0);

    auto renderer = Renderer::createOffscreen(1136, 640);
    renderer->render(scene);
    Image img;
    ASSERT_TRUE(renderer->readPixels(img));
    // At least one quad for each of the backdrop, two fighters, gauge and two labels, plus one per
    // particle. It is a lower bound because a label may need a quad for each letter.
    EXPECT_GE(renderer->getLastQuadCount(), 6 + aura->getParticleCount());
    if (const char* out = std::getenv("TF_MEDIA_SCREENSHOT")) renderer->savePNG(out);
    EXPECT_TRUE(lit(img, 284, 300));
    EXPECT_TRUE(lit(img, 852, 300));
    // The gauge at 60 %, attached to its right end (x 113.6 .. 511.2): green from x 272 on,
    // the backdrop before it.
    auto greenish = [&](float x, float y) {
        uint32_t p = img.at(int(x), img.height - 1 - int(y));
        return ((p >> 8) & 0xff) > ((p >> 16) & 0xff);
    };
    // 400 lies well inside the shown part; 290 and 250 sit on either side of its edge, so a gauge
    // attached to the wrong end or filled to another share fails.
    EXPECT_TRUE(greenish(400, 563));
    EXPECT_TRUE(greenish(290, 563));
    EXPECT_FALSE(greenish(250, 563));
}

}  // namespace
