#include "app/check_assets.h"

#include <filesystem>
#include <set>
#include <string>

#include "engine/audio.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/ref.h"
#include "engine/sprite_frame.h"
#include "engine/system.h"
#include "engine/texture.h"
#include "game/assets.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// The stems, the fighters' actions and the files to check are the game's own asset contract.
namespace assets = game::assets;

// ---- helpers -----------------------------------------------------------------------

class Report {
public:
    explicit Report(const std::function<void(const std::string&)>& say) : say_(say) {}
    void problem(const std::string& file, const std::string& what) {
        if (!seen_.insert(file + "\n" + what).second) return;  // a picture shared by two users
        say_(file + ": " + what + "\n");
    }
    int count() const { return int(seen_.size()); }

private:
    const std::function<void(const std::string&)>& say_;
    std::set<std::string> seen_;
};

// The caches the loaders fill are emptied between the checks, so that the check of a whole
// tree holds one fighter's sheet at a time, as the game never needs more than two.
void dropCaches() {
    engine::AutoreleasePool::drain();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::purgeFontCaches();
    engine::ParticleSystem::purgeDefinitionCache();
    engine::TextureCache::getInstance()->removeAllTextures();
}

// The game decodes a picture only when it first draws it; the check decodes every one now.
bool decodes(engine::Texture2D* texture) { return texture && !texture->getImage().empty(); }

// What the asset contract asks of a fighter's sheet beyond what the loader checks: every
// action frame and the three avatars; the action frames of one height, the frames of one
// action of one size, and that size the first frame's except for a striking action's width.
void checkFighterSheet(Report& r, const std::string& stem) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    const std::string rel = assets::sheetList(stem);
    frames->addSpriteFramesWithFile(rel);
    if (!frames->isSpriteFramesWithFileLoaded(rel)) return;  // the loader said why
    decodes(engine::TextureCache::getInstance()->getTextureForKey(assets::sheetPicture(stem)));
    auto size = [](const engine::SpriteFrame* s) {
        return std::to_string(int(s->getOriginalSize().width)) + "x" + std::to_string(int(s->getOriginalSize().height));
    };
    const engine::SpriteFrame* first = nullptr;
    std::string firstName;
    for (const assets::FighterAction& a : assets::kFighterActions) {
        const engine::SpriteFrame* actionFirst = nullptr;
        std::string actionFirstName;
        for (int k = 1; k <= a.frames; ++k) {
            const std::string name = assets::actionFrame(stem, a.action, k);
            const engine::SpriteFrame* f = frames->findSpriteFrame(name);
            if (!f) {
                r.problem(rel, "missing frame " + name);
                continue;
            }
            if (!first) first = f, firstName = name;
            if (!actionFirst) actionFirst = f, actionFirstName = name;
            const engine::Size s = f->getOriginalSize();
            if (s.height != first->getOriginalSize().height || (!a.striking && s != first->getOriginalSize()))
                r.problem(rel, "frame " + name + " is " + size(f) + " but " + firstName + " is " + size(first) +
                                   (a.striking ? "; all action frames of a fighter share one height"
                                               : "; a fighter's frames share one size but an attack's width"));
            else if (s != actionFirst->getOriginalSize())
                r.problem(rel, "frame " + name + " is " + size(f) + " but " + actionFirstName + " is " +
                                   size(actionFirst) + "; the frames of one action share one size");
        }
    }
    for (const char* variant : assets::kAvatarVariants)
        if (!frames->findSpriteFrame(assets::avatarFrame(stem, variant)))
            r.problem(rel, "missing frame " + assets::avatarFrame(stem, variant));
}

bool loadsAsPicture(const std::string& rel) { return decodes(engine::TextureCache::getInstance()->addImage(rel)); }

}  // namespace

int checkAssets(const std::string& dir, const std::function<void(const std::string& line)>& say) {
    Report r(say);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        r.problem(dir, "no such asset folder");
        return 1;
    }
    // The game's own loaders, with the game's limits, read the tree: what they refuse is a
    // problem here, in their words, and what they accept is not.
    auto* files = engine::FileUtils::getInstance();
    const std::string previousRoot = files->getAssetRoot();
    files->setAssetRoot(dir);
    engine::setAssetErrorHandler([&r](const std::string& file, const std::string& reason) { r.problem(file, reason); });
    dropCaches();

    for (const char* stem : assets::kStems) {
        checkFighterSheet(r, stem);
        dropCaches();
    }
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(assets::sheetList(assets::kMonsterStem));
    dropCaches();
    for (const char* p : assets::kPictures) loadsAsPicture(p);
    for (const char* p : assets::kJpegs) loadsAsPicture(p);
    for (const auto& [up, down] : assets::kButtons) {
        const bool upFine = loadsAsPicture(up), downFine = loadsAsPicture(down);
        if (upFine && downFine &&
            files->readFile(files->fullPathForFilename(up)) == files->readFile(files->fullPathForFilename(down)))
            r.problem(down, "is the same picture as " + fs::path(up).filename().string() +
                                "; the pressed button must look pressed");
    }
    dropCaches();
    for (const char* p : assets::kParticles) engine::ParticleSystem::create(p);
    dropCaches();
    for (const char* p : assets::kBitmapFonts) engine::Label::createWithBMFont(p, "0");
    engine::Label::createWithTTF("0", assets::kTrueTypeFont, 32);
    dropCaches();
    for (const char* p : assets::kSounds) engine::checkSoundAsset(p);

    engine::setAssetErrorHandler(nullptr);
    files->setAssetRoot(previousRoot);
    return r.count() > 0 ? 1 : 0;
}

}  // namespace app
