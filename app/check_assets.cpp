#include "app/check_assets.h"

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "engine/audio.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/ref.h"
#include "engine/sprite_frame.h"
#include "engine/system.h"
#include "engine/texture.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// ---- the contract ------------------------------------------------------------------

const char* const kStems[] = {"yoran", "lumek", "orvid", "nivrek", "dravon", "hakkor",
                              "iruun", "medro", "ulbek", "wobba", "quorran", "ezzrak"};

struct Action {
  const char* name;
  int frames;
};
const Action kActions[] = {{"idle", 3},      {"walk", 5},     {"power", 6},     {"kick", 3},     {"punch", 2},
                           {"jump", 5},      {"sit", 2},      {"sitpunch", 2},  {"sitkick", 2},  {"blocklow", 2},
                           {"blockhigh", 2}, {"powerhit", 4}, {"kickhit", 2},   {"punchhit", 2}, {"sithit", 2},
                           {"lost", 2},      {"won", 4}};

const char* const kPictures[] = {
    "res/images/backscape/kelvarroBack.png", "res/images/backscape/rays.png",
    "res/images/backscape/shadow.png",       "res/images/backscape/text-select-hero.png",
    "res/images/menu/wait.png",              "res/images/healthbar.png",
    "res/images/healthbarBack.png",          "res/images/healthbarpower.png",
    "res/images/fighters/pow.png",           "res/images/fighters/vs.png",
    "res/images/fighters/w.png",             "res/images/buttons/fight.png",
    "res/images/buttons/finish.png",         "res/images/buttons/joystickBack.png",
    "images/menu/vossarinelogo.png",         "images/menu/vossarinelogoball.png",
};

// Buttons with a released and a pressed picture.
const std::pair<const char*, const char*> kButtonPairs[] = {
    {"punchUp", "punchDown"},           {"kickUp", "kickDown"},
    {"powerUp", "powerDown"},           {"blockUp", "blockDown"},
    {"jumpUp", "jumpDown"},             {"pauseButton1", "pauseButton2"},
    {"backButton1", "backButton2"},     {"playagain1", "playagain2"},
    {"playButton1", "playButton2"},     {"leftButtonUp", "leftButtonDown"},
    {"rightButtonUp", "rightButtonDown"}, {"upButtonUp", "upButtonDown"},
    {"downButtonUp", "downButtonDown"},
};

const char* const kJpegs[] = {"res/images/backscape/test1.jpg", "res/images/backscape/test2.jpg",
                              "res/images/backscape/test3.jpg", "res/images/home.jpg", "images/lumeqa.jpg"};

const char* const kParticles[] = {"res/Particles/red_texture.plist", "res/Particles/bloodExplode.plist",
                                  "res/Particles/ExplodingRing.plist", "res/Particles/block.plist",
                                  "res/powerParticles/bigPowerHero.plist"};

const char* const kBitmapFonts[] = {"fonts/arial-unicode-26.fnt", "fonts/bitmapFontTest3.fnt"};

const char* const kSounds[] = {
    "res/sounds/bluepower.mp3",     "res/sounds/girlPower.mp3",     "res/sounds/girlPunch.mp3",
    "res/sounds/groundrecover.wav", "res/sounds/kick1.mp3",         "res/sounds/monsterthrow1.mp3",
    "res/sounds/monsterthrow2.mp3", "res/sounds/orvalenshutheme1.mp3", "res/sounds/pain2.mp3",
    "res/sounds/punch2.mp3",        "res/sounds/repo1.mp3",         "res/sounds/repo2.mp3",
    "res/sounds/repo3.mp3",         "res/sounds/repo4.mp3",         "res/sounds/vossarine.mp3",
    "res/sounds/zap.mp3",
};

// ---- helpers -----------------------------------------------------------------------

class Report {
 public:
  explicit Report(std::ostream& out) : out_(out) {}
  void problem(const std::string& file, const std::string& what) {
    if (!seen_.insert(file + "\n" + what).second) return;  // a picture shared by two users
    out_ << file << ": " << what << "\n";
  }
  int count() const { return int(seen_.size()); }

 private:
  std::ostream& out_;
  std::set<std::string> seen_;
};

// The caches the loaders fill are emptied between the checks, so that the check of a whole
// tree holds one fighter's sheet at a time, as the game never needs more than two.
void dropCaches() {
  engine::AutoreleasePool::drain();
  engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
  engine::purgeFontCaches();
  engine::TextureCache::getInstance()->removeAllTextures();
}

// What the asset contract asks of a fighter's sheet beyond what the loader checks: every
// action frame and the three avatars, the action frames of one size.
void checkFighterSheet(Report& r, const std::string& stem) {
  auto* frames = engine::SpriteFrameCache::getInstance();
  const std::string rel = "res/images/" + stem + ".plist";
  frames->addSpriteFramesWithFile(rel);
  if (!frames->isSpriteFramesWithFileLoaded(rel)) return;  // the loader said why
  const engine::SpriteFrame* first = nullptr;
  std::string firstName;
  for (const Action& a : kActions)
    for (int k = 1; k <= a.frames; ++k) {
      const std::string name = stem + a.name + std::to_string(k) + ".png";
      const engine::SpriteFrame* f = frames->findSpriteFrame(name);
      if (!f) {
        r.problem(rel, "missing frame " + name);
        continue;
      }
      if (!first) {
        first = f;
        firstName = name;
      } else if (f->getOriginalSize() != first->getOriginalSize()) {
        auto size = [](const engine::SpriteFrame* s) {
          return std::to_string(int(s->getOriginalSize().width)) + "x" + std::to_string(int(s->getOriginalSize().height));
        };
        r.problem(rel, "frame " + name + " is " + size(f) + " but " + firstName + " is " + size(first) +
                           "; all action frames of a fighter share one size");
      }
    }
  for (const char* suffix : {"avatar.png", "avatar1.png", "avatar2.png"})
    if (!frames->findSpriteFrame(stem + suffix)) r.problem(rel, "missing frame " + stem + suffix);
}

bool loadsAsPicture(const std::string& rel) { return engine::TextureCache::getInstance()->addImage(rel) != nullptr; }

}  // namespace

int checkAssets(const std::string& dir, std::ostream& out) {
  Report r(out);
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

  for (const char* stem : kStems) {
    checkFighterSheet(r, stem);
    dropCaches();
  }
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/images/mon1.plist");
  dropCaches();
  for (const char* p : kPictures) loadsAsPicture(p);
  for (const char* p : kJpegs) loadsAsPicture(p);
  for (const auto& [up, down] : kButtonPairs) {
    const std::string upRel = std::string("res/images/buttons/") + up + ".png";
    const std::string downRel = std::string("res/images/buttons/") + down + ".png";
    const bool upFine = loadsAsPicture(upRel), downFine = loadsAsPicture(downRel);
    if (upFine && downFine &&
        files->readFile(files->fullPathForFilename(upRel)) == files->readFile(files->fullPathForFilename(downRel)))
      r.problem(downRel, std::string("is the same picture as ") + up + ".png; the pressed button must look pressed");
  }
  dropCaches();
  for (const char* p : kParticles) engine::ParticleSystem::create(p);
  dropCaches();
  for (const char* p : kBitmapFonts) engine::Label::createWithBMFont(p, "0");
  engine::Label::createWithTTF("0", "fonts/Marker Felt.TTF", 32);
  dropCaches();
  for (const char* p : kSounds) engine::checkSoundAsset(p);

  engine::setAssetErrorHandler(nullptr);
  files->setAssetRoot(previousRoot);
  return r.count() > 0 ? 1 : 0;
}

}  // namespace app
