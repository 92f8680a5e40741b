// When pictures are decoded: a file's header gives its size at once, its pixels come when
// something draws it (in a window decoded ahead on a worker for a picture loaded to be drawn
// and a sheet a sprite takes a frame of), never when an asynchronous load completes, and a
// renderer holding its own copy lets the decoded one go.
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <thread>

#include "engine/particles.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "media_support.h"

using namespace engine;
using media_test::MediaTest;

namespace {

// One PNG chunk: length, type, data and CRC.
std::string chunkOf(const std::string& type, const std::string& data) {
    // PNG stores numbers with the high byte first, so a length of 13 is written as 00 00 00 0d.
    std::string out;
    for (int k = 24; k >= 0; k -= 8) out += char((uint32_t(data.size()) >> k) & 0xff);
    // The CRC covers the type and the data but not the length, so these two are joined first.
    const std::string body = type + data;
    out += body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    for (int k = 24; k >= 0; k -= 8) out += char((crc >> k) & 0xff);
    return out;
}

// A 2 x 1 PNG of the given colour type and depth from its raw row (the filter byte added), with
// extra chunks (PLTE, tRNS) before the data.
std::string png(int colourType, int depth, const std::string& row, const std::string& extra = "") {
    std::string header("\0\0\0\x02\0\0\0\x01", 8);
    header += char(depth);
    header += char(colourType);
    header += std::string(3, '\0');
    const std::string raw = std::string(1, '\0') + row;
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    packed.resize(size);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunkOf("IHDR", header) + extra + chunkOf("IDAT", packed) +
           chunkOf("IEND", "");
}

class Decode : public MediaTest {
protected:
    void TearDown() override {
        // Headless mode is static and outlives the fixture, so it is switched off even after a
        // test that failed halfway.
        TextureCache::setHeadless(false);
        MediaTest::TearDown();
    }
    // The count is shared by the whole process, so tests note it first and check by how much it
    // grew.
    static size_t decoded() { return TextureCache::decodedPictureCount(); }
};

TEST_F(Decode, ASheetsFramesAnswerBeforeItsPixelsAreDecodedAndDrawTheSameAfterwards) {
    // No decoding ahead here (a worker would race the counts below); that has its own test.
    TextureCache::setHeadless(true);
    const size_t before = decoded();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    Texture2D* texture = TextureCache::getInstance()->getTextureForKey("sheet.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_EQ(decoded(), before);
    // Sizes, regions and trims are all there without a pixel.
    EXPECT_EQ(texture->getContentSize(), Size(32, 16));
    SpriteFrame* trimmed = SpriteFrameCache::getInstance()->getSpriteFrameByName("hero2.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getTexture(), texture);
    EXPECT_EQ(trimmed->getRect(), Rect(8, 0, 8, 8));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(12, 12));
    Sprite* sprite = Sprite::createWithSpriteFrameName("turned.png");
    EXPECT_EQ(sprite->getContentSize(), Size(12, 4));
    EXPECT_EQ(decoded(), before);

    // Drawing decodes it once; the renderer keeps its copy and the decoded one goes.
    Scene* scene = Scene::create();
    sprite->setScale(10);
    sprite->setPosition(568, 320);
    scene->addChild(sprite);
    auto first = Renderer::createOffscreen(1136, 640);
    first->render(scene);
    EXPECT_EQ(decoded(), before + 1);
    EXPECT_FALSE(texture->hasPixels());
    first->render(scene);
    EXPECT_EQ(decoded(), before + 1);

    // A second renderer decodes it again and sees the same picture.
    auto second = Renderer::createOffscreen(1136, 640);
    second->render(scene);
    EXPECT_EQ(decoded(), before + 2);
    Image a, b;
    ASSERT_TRUE(first->readPixels(a));
    ASSERT_TRUE(second->readPixels(b));
    EXPECT_EQ(a.at(520, 320), 0xffff0000u);  // red left half of the turned frame
    EXPECT_TRUE(a.pixels == b.pixels);
    EXPECT_EQ(count("asset-error"), 0u);
}

TEST_F(Decode, ALargePictureUnusedForFiveSecondsIsDroppedAndReadAgainWhenDrawnAgain) {
    // 600 x 600 (1.4 MB of pixels) and the 8 x 8 quad, both from files.
    Image big;
    big.width = big.height = 600;
    // Pixels are ARGB: opaque, with red 0x20, green 0x40 and blue 0xc0.
    big.pixels.assign(600 * 600, 0xff2040c0u);
    std::string error;
    // Pictures are now looked up in the scratch folder, so the quad has to be copied there as
    // well.
    useScratchAssets({{"quad.png", readFixture("quad.png")}});
    ASSERT_TRUE(savePNG(big, (scratch / "big.png").string(), error)) << error;
    const size_t before = decoded();  // in a window a worker starts on them once loaded
    Scene* scene = Scene::create();
    // The references keep both sprites, and so their textures, alive while they are out of the
    // scene.
    RefPtr<Sprite> large(Sprite::create("big.png")), small(Sprite::create("quad.png"));
    large->setPosition(568, 320);
    small->setPosition(100, 100);
    scene->addChild(large.get());
    scene->addChild(small.get());
    auto renderer = Renderer::createOffscreen(64, 64);
    renderer->render(scene);
    EXPECT_EQ(decoded(), before + 2);
    // Off the screen for six seconds of frames, then back.
    large->removeFromParent();
    small->removeFromParent();
    // Nothing steps or waits here, so the time a picture is unused is counted in rendered frames:
    // five seconds are 300, and 360 is past that.
    for (int i = 0; i < 360; ++i) renderer->render(scene);
    scene->addChild(large.get());
    scene->addChild(small.get());
    renderer->render(scene);
    EXPECT_EQ(decoded(), before + 3);  // the large one read again, the small one kept
    Image shot;
    ASSERT_TRUE(renderer->readPixels(shot));
    // The design area is squeezed into 64 by 64 pixels, so its centre (568, 320), where the large
    // sprite sits, lands on (32, 32). The mask leaves out alpha.
    EXPECT_EQ(shot.at(32, 32) & 0xffffffu, 0x2040c0u);
    // Drawn every frame, nothing is dropped.
    for (int i = 0; i < 360; ++i) renderer->render(scene);
    EXPECT_EQ(decoded(), before + 3);
}

// A preload of every fighter's sheet reads the files; only the two a fight draws are decoded.
TEST_F(Decode, AsynchronousLoadsReadTheFilesAndLeaveThePixelsToTheFirstDraw) {
    struct Mode {
        const char* name;
        bool deterministic, headless;
    };
    const Mode modes[] = {
        {"window: a worker reads the files", false, false},
        {"seeded window: the main thread reads them", true, false},
        {"headless", true, true},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        resetEngine();
        TextureCache::setDeterministic(mode.deterministic);
        TextureCache::setHeadless(mode.headless);
        Director::getInstance()->runWithScene(Scene::create());
        step();
        const size_t before = decoded(), errors = count("asset-error");
        std::vector<Texture2D*> done;
        for (const char* path : {"quad.png", "sheet.png", "missing.png"})
            TextureCache::getInstance()->addImageAsync(path, [&](Texture2D* t) { done.push_back(t); });
        for (int i = 0; i < 500 && done.size() < 3; ++i) {
            step();
            if (!mode.deterministic) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(done.size(), 3u);
        ASSERT_TRUE(done[0] && done[1]);
        EXPECT_EQ(done[2], nullptr) << "a missing file completes with nothing";
        EXPECT_EQ(count("asset-error"), errors + 1);
        for (Texture2D* t : {done[0], done[1]}) EXPECT_FALSE(t->hasPixels()) << t->getPath();
        EXPECT_EQ(done[1]->getContentSize(), Size(32, 16));
        EXPECT_EQ(decoded(), before);
        if (mode.headless) continue;

        // Drawn, it is decoded once, and shows its picture.
        Scene* scene = Scene::create();
        RefPtr<Sprite> sprite(Sprite::createWithTexture(done[0]));
        sprite->setPosition(568, 320);
        sprite->setScale(60);
        scene->addChild(sprite.get());
        auto renderer = Renderer::createOffscreen(64, 64);
        renderer->render(scene);
        renderer->render(scene);
        EXPECT_EQ(decoded(), before + 1);
        Image shot;
        ASSERT_TRUE(renderer->readPixels(shot));
        EXPECT_NE(shot.at(32, 32), 0xff000000u) << "the quad is drawn";
    }
}

TEST_F(Decode, APictureLoadedToBeDrawnIsDecodedAheadOnceInAWindowAndASheetsIsNot) {
    struct Mode {
        const char* name;
        bool deterministic, ahead;
    };
    const Mode modes[] = {{"window: a worker decodes ahead", false, true},
                          {"seeded window: decoded when drawn", true, false}};
    decltype(Image::pixels) shots;
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        resetEngine();
        TextureCache::setDeterministic(mode.deterministic);
        const size_t before = decoded();
        RefPtr<Sprite> sprite(Sprite::create("quad.png"));
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        for (int i = 0; mode.ahead && i < 500 && decoded() < before + 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // time for a wrong second decode
        EXPECT_EQ(decoded(), before + (mode.ahead ? 1 : 0)) << "the quad, never the sheet";
        Scene* scene = Scene::create();
        sprite->setPosition(568, 320);
        sprite->setScale(60);
        scene->addChild(sprite.get());
        auto renderer = Renderer::createOffscreen(64, 64);
        renderer->render(scene);
        EXPECT_EQ(decoded(), before + 1) << "decoded once in all";
        Image shot;
        ASSERT_TRUE(renderer->readPixels(shot));
        EXPECT_NE(shot.at(32, 32), 0xff000000u) << "the quad is drawn";
        if (shots.empty()) shots = shot.pixels;
        EXPECT_TRUE(shot.pixels == shots) << "the same picture either way";
        Texture2D* sheet = TextureCache::getInstance()->getTextureForKey("sheet.png");
        EXPECT_FALSE(sheet->hasPixels());

        // A sprite taking one of the sheet's frames (an animation's first, say) starts its
        // decode in a window; a second sprite of the same sheet, and the draw, decode no more.
        RefPtr<Sprite> hero(Sprite::createWithSpriteFrameName("turned.png"));
        RefPtr<Sprite> again(Sprite::createWithSpriteFrameName("hero2.png"));
        for (int i = 0; mode.ahead && i < 500 && decoded() < before + 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(decoded(), before + (mode.ahead ? 2 : 1)) << "the sheet decoded ahead in a window only";
        hero->setPosition(568, 320);
        scene->addChild(hero.get());
        scene->addChild(again.get());
        renderer->render(scene);
        hero->setSpriteFrame("hero2.png");
        renderer->render(scene);
        EXPECT_EQ(decoded(), before + 2) << "the sheet decoded once in all";
    }
}

// Pictures let go before their decode ahead is done are not decoded behind the next run's
// back: a worker begins none of them any more, and those it has begun are finished before
// the cache is emptied, so the count of decoded pictures stands still from then on.
TEST_F(Decode, DecodesAheadOfPicturesLetGoStopWithThem) {
    // Eight pictures of 2048 x 1024 (a few ms each to decode, small as files).
    const std::string dir = testing::TempDir() + "tf_decode_ahead/";
    std::filesystem::create_directories(dir);
    std::vector<std::string> files;
    for (int k = 0; k < 8; ++k) {
        constexpr int w = 2048, h = 1024;
        std::string raw;
        raw.reserve(size_t(h) * (w * 4 + 1));
        for (int y = 0; y < h; ++y) {
            raw += '\0';
            for (int x = 0; x < w; ++x) raw += {char(x + k), char(y), char(x ^ y), '\xff'};
        }
        uLongf size = compressBound(uLong(raw.size()));
        std::string packed(size, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), 1);
        packed.resize(size);
        std::string header;
        for (int v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) header += char((v >> shift) & 0xff);
        header += std::string("\x08\x06\0\0\0", 5);  // 8 bits, RGBA
        files.push_back(dir + "big" + std::to_string(k) + ".png");
        std::ofstream(files.back(), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << chunkOf("IHDR", header)
                                                      << chunkOf("IDAT", packed) << chunkOf("IEND", "");
    }
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "the scene runner reset" : "the textures let go");
        resetEngine();
        TextureCache::setDeterministic(false);
        auto* cache = TextureCache::getInstance();
        std::vector<RefPtr<Texture2D>> textures;
        for (const std::string& file : files) textures.emplace_back(cache->addImage(file));  // headers
        const size_t before = decoded();
        for (auto& t : textures) cache->decodeAhead(t.get());  // all queued at once
        if (reset) cache->cancelAsyncLoads();
        else cache->removeAllTextures();
        const size_t after = decoded();
        EXPECT_LE(after - before, 2u) << "the two workers' own, at most; the others never begun";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(decoded(), after) << "nothing decoded once they were let go";
        textures.clear();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Decode, AQueuedLoadCompletesWithTheTextureASheetAlreadyMadeFromItsHeader) {
    TextureCache::setDeterministic(false);
    Director::getInstance()->runWithScene(Scene::create());
    step();
    Texture2D* done = nullptr;
    TextureCache::getInstance()->addImageAsync("sheet.png", [&](Texture2D* t) { done = t; });
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");  // header only, now
    Texture2D* fromSheet = TextureCache::getInstance()->getTextureForKey("sheet.png");
    ASSERT_NE(fromSheet, nullptr);
    for (int i = 0; i < 500 && !done; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(done, fromSheet);
    EXPECT_FALSE(fromSheet->hasPixels());
    EXPECT_EQ(TextureCache::getInstance()->size(), 1u);
}

// The page's pictures are WebP under their PNG names: the same pixels, alpha and all, from
// the bytes alone, and the same sprite on the screen.
TEST_F(Decode, AWebPGivesThePixelsOfItsPngWhateverItsName) {
    for (const char* name : {"quad", "fade"}) {
        SCOPED_TRACE(name);
        Image fromPng, fromWebp;
        std::string error;
        ASSERT_TRUE(decodeImage(readFixture(std::string(name) + ".png"), fromPng, error)) << error;
        ASSERT_TRUE(decodeImage(readFixture(std::string(name) + ".webp"), fromWebp, error)) << error;
        ASSERT_EQ(fromWebp.width, fromPng.width);
        ASSERT_EQ(fromWebp.height, fromPng.height);
        for (int y = 0; y < fromPng.height; ++y)
            for (int x = 0; x < fromPng.width; ++x)
                ASSERT_EQ(fromWebp.at(x, y), fromPng.at(x, y)) << std::hex << "at " << x << "," << y;
    }
    useScratchAssets({{"quad.png", readFixture("quad.webp")}});
    RefPtr<Sprite> sprite(Sprite::create("quad.png"));
    ASSERT_EQ(sprite->getContentSize().width, 8);  // from the header, before any pixels
    sprite->setPosition(568, 320);                 // the middle of the screen, 800 points a side
    sprite->setScale(100);
    Scene* scene = Scene::create();
    scene->addChild(sprite.get());
    auto renderer = Renderer::createOffscreen(64, 64);
    renderer->render(scene);
    Image shot;
    ASSERT_TRUE(renderer->readPixels(shot));
    EXPECT_EQ(shot.at(22, 22) & 0xffffffu, 0xff0000u);  // red top-left
    EXPECT_EQ(shot.at(42, 42) & 0xffffffu, 0xffffffu);  // white bottom-right
}

TEST_F(Decode, EveryKindOfPngComesOutAsStraightArgb) {
    struct Case {
        const char* kind;
        std::string bytes;
        uint32_t left, right;
    };
    const std::string plte = chunkOf("PLTE", std::string("\xff\0\0\0\0\xff", 6));  // red, blue
    const Case cases[] = {
        {"RGBA", png(6, 8, std::string("\xff\0\0\x80\0\xff\0\xff", 8)), 0x80ff0000, 0xff00ff00},
        {"RGB", png(2, 8, std::string("\x10\x20\x30\xff\xff\xff", 6)), 0xff102030, 0xffffffff},
        {"grey", png(0, 8, std::string("\x00\x80", 2)), 0xff000000, 0xff808080},
        {"grey and alpha", png(4, 8, std::string("\xff\x40\x00\xff", 4)), 0x40ffffff, 0xff000000},
        {"16-bit RGBA",
         png(6, 16,
             std::string("\xff\xff\0\0\0\0\xff\xff"
                         "\0\0\0\0\xff\xff\x80\0",
                         16)),
         0xffff0000, 0x800000ff},
        {"palette", png(3, 8, std::string("\x00\x01", 2), plte), 0xffff0000, 0xff0000ff},
        {"palette with transparency",
         png(3, 8, std::string("\x00\x01", 2), plte + chunkOf("tRNS", std::string("\x00", 1))), 0x00ff0000, 0xff0000ff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Image image;
        std::string error;
        ASSERT_TRUE(decodeImage(c.bytes, image, error)) << error;
        ASSERT_EQ(image.width, 2);
        ASSERT_EQ(image.height, 1);
        EXPECT_EQ(image.at(0, 0), c.left) << std::hex << image.at(0, 0);
        EXPECT_EQ(image.at(1, 0), c.right) << std::hex << image.at(1, 0);
    }
    // Data that inflates to too little is an error, not a picture of leftovers.
    Image image;
    std::string error;
    EXPECT_FALSE(decodeImage(png(6, 8, std::string(4, '\x7f')), image, error));
    EXPECT_NE(error.find("could not decode"), std::string::npos) << error;
}

TEST_F(Decode, BrokenPicturesAreRefusedFromTheirHeaderAndChunksWithoutDecoding) {
    const std::string quad = readFixture("quad.png");
    ASSERT_GT(quad.size(), 60u);
    std::string longChunk = quad.substr(0, 33);  // signature and header chunk
    longChunk += std::string("\x01\0\0\0tIME", 8) + std::string(7, '\0');
    std::string noEnd = quad.substr(0, quad.size() - 12);
    useScratchAssets(
        {{"long.png", longChunk},
         {"noend.png", noEnd},
         {"cut.jpg", std::string("\xff\xd8\xff\xc0\0\x11\x08\0\x10\0\x10\x03", 12) + std::string(40, '\x11')}});
    const size_t before = decoded();
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case& c : {Case{"long.png", "runs past the end"}, Case{"noend.png", "no end chunk"},
                          Case{"cut.jpg", "truncated JPEG"}}) {
        SCOPED_TRACE(c.file);
        trace.clear();
        EXPECT_EQ(TextureCache::getInstance()->addImage(c.file), nullptr);
        ASSERT_EQ(count("asset-error"), 1u);
        EXPECT_NE(events("asset-error")[0].find(c.reason), std::string::npos) << events("asset-error")[0];
    }
    EXPECT_EQ(decoded(), before);
}

TEST_F(Decode, AParticleDefinitionIsReadOnceForManyEffects) {
    const std::string definition = readFixture("gravity.plist");
    useScratchAssets({{"spark.plist", definition}, {"red.png", readFixture("red.png")}});
    ParticleSystem* first = ParticleSystem::create("spark.plist");
    // Two broken effects would also compare equal below, so the first is checked to be a working
    // one.
    ASSERT_GT(first->getTotalParticles(), 0);
    ASSERT_TRUE(first->isActive());
    // Gone from the disk: every further effect still comes whole, from what was read.
    std::filesystem::remove(scratch / "spark.plist");
    for (int i = 0; i < 20; ++i) {
        ParticleSystem* again = ParticleSystem::create("spark.plist");
        EXPECT_TRUE(again->isActive());
        EXPECT_EQ(again->getTotalParticles(), first->getTotalParticles());
        EXPECT_EQ(again->getEmissionRate(), first->getEmissionRate());
        EXPECT_EQ(again->getPosition(), first->getPosition());
        EXPECT_EQ(again->getTexture(), first->getTexture());
        EXPECT_EQ(again->getSettings().speed, first->getSettings().speed);
    }
    // An effect that had gone back to the disk would have reported the missing file.
    EXPECT_EQ(count("asset-error"), 0u);
    // Once purged, the file is looked for again.
    ParticleSystem::purgeDefinitionCache();
    // The file is still gone, so this effect comes back inactive but not null, and the failure is
    // reported.
    EXPECT_FALSE(ParticleSystem::create("spark.plist")->isActive());
    EXPECT_EQ(count("asset-error"), 1u);
}

}  // namespace
