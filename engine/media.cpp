/*
 * Purges the media caches with textures last, so those held only by a font dropped here go too.
 */
#include "engine/media.h"

#include "engine/label.h"
#include "engine/particles.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

namespace engine {

void purgeCachedData() {
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    purgeFontCaches();
    ParticleSystem::purgeDefinitionCache();
    TextureCache::getInstance()->removeUnusedTextures();
}

}  // namespace engine
