// Sprite sheets, the sprite-frame cache, and sprites made from files and frames.
#include "engine/media.h"
#include "engine/sprite.h"
#include "media_support.h"

using namespace engine;
using media_test::MediaTest;

namespace {

// The tests compare cache sizes and event counts with absolute numbers, so each has to start with
// empty caches and an empty trace.
class SpriteSheet : public MediaTest {};

TEST_F(SpriteSheet, ReadsEveryFrameWithItsRectangleOffsetRotationAndSourceSize) {
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("sheet.plist");
    EXPECT_EQ(count("asset-error"), 0u);
    ASSERT_EQ(cache->size(), 3u);

    struct Case {
        const char* name;
        Rect rect;
        // A rotated frame keeps its unturned measures: turned.png has a 12 by 4 rectangle and a 12
        // by 4 source size.
        bool rotated;
        Vec2 offset;
        Size source;
    } cases[] = {
        {"hero1.png", {0, 0, 8, 8}, false, {0, 0}, {8, 8}},
        {"hero2.png", {8, 0, 8, 8}, false, {1, -1}, {12, 12}},
        {"turned.png", {16, 0, 12, 4}, true, {0, 0}, {12, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrame* f = cache->getSpriteFrameByName(c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), c.rect);
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_EQ(f->getOffset(), c.offset);
        EXPECT_EQ(f->getOriginalSize(), c.source);
        ASSERT_NE(f->getTexture(), nullptr);
        // The frames share one texture, cached under the picture's name and not under the sheet's.
        EXPECT_EQ(f->getTexture(), TextureCache::getInstance()->getTextureForKey("sheet.png"));
    }
    // A sprite of a trimmed frame has the untrimmed size.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("hero2.png")->getContentSize(), Size(12, 12));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("turned.png")->getContentSize(), Size(12, 4));
}

TEST_F(SpriteSheet, LoadingTheSameSheetTwiceChangesNothing) {
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("sheet.plist");
    // The pointer is kept to compare identity: a second load that rebuilt the frames would give
    // the same count but other objects.
    SpriteFrame* first = cache->getSpriteFrameByName("hero1.png");
    cache->addSpriteFramesWithFile("sheet.plist");
    EXPECT_EQ(cache->size(), 3u);
    EXPECT_EQ(cache->getSpriteFrameByName("hero1.png"), first);
    EXPECT_EQ(TextureCache::getInstance()->size(), 1u);
}

TEST_F(SpriteSheet, MissingTextureIsReportedOnceAndItsFramesDrawNothingButKeepTheirSize) {
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("sheet_missing_texture.plist");
    auto errors = events("asset-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nothere.png"), std::string::npos);
    SpriteFrame* f = cache->getSpriteFrameByName("hero2.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getTexture(), nullptr);
    Sprite* s = Sprite::createWithSpriteFrameName("hero2.png");
    EXPECT_EQ(s->getContentSize(), Size(12, 12));
    QuadCorners q;
    // The size comes from the sheet's data and survives, but without a texture there is no quad to
    // fill in.
    EXPECT_FALSE(s->localQuad(q));
    // Still one: making a sprite from the frame must not report the missing texture again.
    EXPECT_EQ(count("asset-error"), 1u);
}

TEST_F(SpriteSheet, UnknownFrameGivesAnEmptySpriteAndOneLogLineNamingIt) {
    // No sheet is loaded, so the name can't be found; the sprite is still not null, and callers
    // can go on using it.
    Sprite* s = Sprite::createWithSpriteFrameName("nobody1.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    // An unknown name is traced as a log event, not as an asset error.
    auto logs = events("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("nobody1.png"), std::string::npos);
}

TEST_F(SpriteSheet, MissingPictureGivesAnEmptySpriteAndOneErrorForManySprites) {
    // Three tries at one path leave one error, so the failure has to be remembered between calls.
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::create("res/images/none.png");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(0, 0));
        EXPECT_EQ(s->getTexture(), nullptr);
    }
    auto errors = events("asset-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("res/images/none.png"), std::string::npos);
}

TEST_F(SpriteSheet, SetSpriteFrameChangesPictureAndSize) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    Sprite* s = Sprite::createWithSpriteFrameName("hero1.png");
    EXPECT_EQ(s->getContentSize(), Size(8, 8));
    // Replacing the frame takes over its size and rotation as well as its picture.
    s->setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("turned.png"));
    EXPECT_EQ(s->getContentSize(), Size(12, 4));
    EXPECT_TRUE(s->isTextureRectRotated());
    s->setDisplayFrame(nullptr);  // ignored
    EXPECT_EQ(s->getContentSize(), Size(12, 4));
}

TEST_F(SpriteSheet, PurgeDropsFramesAndTexturesNotInUseButKeepsTexturesOnScreen) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    // The RefPtr carries this sprite past the drain, and with it the texture it shows. Nothing but
    // the cache refers to red.png.
    RefPtr<Sprite> shown(Sprite::create("quad.png"));
    TextureCache::getInstance()->addImage("red.png");
    // Objects waiting in the pool would still count as users of their textures, so they have to go
    // before the purge.
    AutoreleasePool::drain();
    purgeCachedData();
    EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 0u);
    // The mark that the sheet is loaded has to go with its frames; otherwise the load at the end
    // could be taken for a repeat and leave the cache empty.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("sheet.plist"));
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("red.png"), nullptr);
    // No sprite shows the sheet, and its frames went in the same purge, so its texture goes too.
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("sheet.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("quad.png"), shown->getTexture());
    // Loading again after a purge works.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 3u);
}

}  // namespace
