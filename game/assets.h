// The asset contract: the fighters' stems, their animated actions and every file the game
// loads, each named once. The game loads these files, the checker (app/check_assets.cpp)
// requires them and the generator (tools/assetgen) writes them, so a new frame or file is
// added here and nowhere else. docs/assets.md describes the formats.
//
// Paths are relative to the asset root. This header depends on nothing of the project, so
// that the generator can use it without the engine.
#pragma once

#include <string>
#include <string_view>

namespace game::assets {

// ---- fighters -----------------------------------------------------------------------------

// The twelve roster stems, in roster order (the index character selection uses).
inline constexpr int kStemCount = 12;
inline constexpr const char* kStems[kStemCount] = {"yoran", "lumek", "orvid", "nivrek", "dravon",  "hakkor",
                                                   "iruun", "medro", "ulbek", "wobba",  "quorran", "ezzrak"};

// One of the seventeen animated actions of every fighter; one run lasts frames x delay.
struct FighterAction {
    const char* action;
    int frames;
    float delay;            // seconds per frame
    bool striking = false;  // an attack with a hit box: its frames may have a width of their own
};
inline constexpr int kFighterActionCount = 17;
// In registration order.
inline constexpr FighterAction kFighterActions[kFighterActionCount] = {
    {"idle", 3, 0.18f},         {"walk", 5, 0.15f},     {"power", 6, 0.2f},      {"kick", 3, 0.1f, true},
    {"punch", 2, 0.08f, true},  {"jump", 5, 0.15f},     {"sit", 2, 0.1f},        {"sitpunch", 2, 0.1f, true},
    {"sitkick", 2, 0.1f, true}, {"blocklow", 2, 0.15f}, {"blockhigh", 2, 0.15f}, {"powerhit", 4, 0.2f},
    {"kickhit", 2, 0.15f},      {"punchhit", 2, 0.15f}, {"sithit", 2, 0.15f},    {"lost", 2, 0.4f},
    {"won", 4, 0.4f},
};

// A fighter's sheet: one picture and its frame list, "res/images/<stem>.png" and ".plist".
inline std::string sheetPicture(std::string_view stem) { return "res/images/" + std::string(stem) + ".png"; }
inline std::string sheetList(std::string_view stem) { return "res/images/" + std::string(stem) + ".plist"; }
// The extra sheet of numbered frames the loading screen reads with the fighters' ("mon1_1.png" ...).
inline constexpr const char* kMonsterStem = "mon1";

// Frame names inside the sheets: stem + action + n + ".png", n from 1 (yoranpunch1.png), and
// the avatars stem + "avatar" + variant + ".png", variant "", "1" or "2".
inline std::string actionFrame(std::string_view stem, std::string_view action, int n) {
    return std::string(stem) + std::string(action) + std::to_string(n) + ".png";
}
inline std::string avatarFrame(std::string_view stem, std::string_view variant = "") {
    return std::string(stem) + "avatar" + std::string(variant) + ".png";
}
inline constexpr const char* kAvatarVariants[] = {"", "1", "2"};

// The loading screen's orders: the sheet pictures queued one by one, then the frame lists
// read at once (ezzrak's twice: the second read changes nothing).
inline constexpr const char* kPreloadPictures[] = {"yoran", "lumek",  "nivrek",  "ulbek", "iruun",  "dravon",
                                                   "wobba", "ezzrak", "quorran", "medro", "hakkor", "orvid"};
inline constexpr const char* kPreloadLists[] = {"ezzrak", "mon1",   "ezzrak", "orvid", "quorran", "hakkor", "yoran",
                                                "iruun",  "dravon", "nivrek", "lumek", "ulbek",   "wobba",  "medro"};

// ---- pictures -----------------------------------------------------------------------------

inline constexpr const char* kSelectBackground = "res/images/backscape/kelvarroBack.png";
inline constexpr const char* kSelectTitle = "res/images/backscape/text-select-hero.png";
inline constexpr const char* kLoadingRays = "res/images/backscape/rays.png";
inline constexpr const char* kWaitSign = "res/images/menu/wait.png";
inline constexpr const char* kShadow = "res/images/backscape/shadow.png";
inline constexpr const char* kHealthBar = "res/images/healthbar.png";
inline constexpr const char* kHealthBarBack = "res/images/healthbarBack.png";
inline constexpr const char* kPowerBar = "res/images/healthbarpower.png";
inline constexpr const char* kHitBox = "res/images/fighters/pow.png";
inline constexpr const char* kVersus = "res/images/fighters/vs.png";
inline constexpr const char* kWinMarker = "res/images/fighters/w.png";
inline constexpr const char* kFightBanner = "res/images/buttons/fight.png";
inline constexpr const char* kFinishBanner = "res/images/buttons/finish.png";
inline constexpr const char* kJoystickBack = "res/images/buttons/joystickBack.png";
inline constexpr const char* kMakerLogo = "images/menu/vossarinelogo.png";
inline constexpr const char* kMakerLogoBall = "images/menu/vossarinelogoball.png";

// Every PNG picture above (the buttons below and the sheets apart).
inline constexpr const char* kPictures[] = {
    kSelectBackground, kLoadingRays,  kShadow,    kSelectTitle,   kWaitSign,  kHealthBar,
    kHealthBarBack,    kPowerBar,     kHitBox,    kVersus,        kWinMarker, kFightBanner,
    kFinishBanner,     kJoystickBack, kMakerLogo, kMakerLogoBall,
};

// A button's two pictures: released and pressed.
struct Button {
    const char* up;
    const char* down;
};
inline constexpr Button kPunchButton{"res/images/buttons/punchUp.png", "res/images/buttons/punchDown.png"};
inline constexpr Button kKickButton{"res/images/buttons/kickUp.png", "res/images/buttons/kickDown.png"};
inline constexpr Button kPowerButton{"res/images/buttons/powerUp.png", "res/images/buttons/powerDown.png"};
inline constexpr Button kBlockButton{"res/images/buttons/blockUp.png", "res/images/buttons/blockDown.png"};
inline constexpr Button kJumpButton{"res/images/buttons/jumpUp.png", "res/images/buttons/jumpDown.png"};
inline constexpr Button kPauseButton{"res/images/buttons/pauseButton1.png", "res/images/buttons/pauseButton2.png"};
inline constexpr Button kBackButton{"res/images/buttons/backButton1.png", "res/images/buttons/backButton2.png"};
inline constexpr Button kPlayAgainButton{"res/images/buttons/playagain1.png", "res/images/buttons/playagain2.png"};
inline constexpr Button kPlayButton{"res/images/buttons/playButton1.png", "res/images/buttons/playButton2.png"};
inline constexpr Button kLeftArrow{"res/images/buttons/leftButtonUp.png", "res/images/buttons/leftButtonDown.png"};
inline constexpr Button kRightArrow{"res/images/buttons/rightButtonUp.png", "res/images/buttons/rightButtonDown.png"};
inline constexpr Button kUpArrow{"res/images/buttons/upButtonUp.png", "res/images/buttons/upButtonDown.png"};
inline constexpr Button kDownArrow{"res/images/buttons/downButtonUp.png", "res/images/buttons/downButtonDown.png"};
inline constexpr Button kButtons[] = {kPunchButton, kKickButton, kPowerButton,     kBlockButton, kJumpButton,
                                      kPauseButton, kBackButton, kPlayAgainButton, kPlayButton,  kLeftArrow,
                                      kRightArrow,  kUpArrow,    kDownArrow};

// JPEG pictures: the three arenas (one drawn at random per round), the menu's background and
// the second splash picture.
inline constexpr const char* kArenas[] = {"res/images/backscape/test1.jpg", "res/images/backscape/test2.jpg",
                                          "res/images/backscape/test3.jpg"};
inline constexpr const char* kHome = "res/images/home.jpg";
inline constexpr const char* kSplashPicture = "images/lumeqa.jpg";
inline constexpr const char* kJpegs[] = {kArenas[0], kArenas[1], kArenas[2], kHome, kSplashPicture};

// ---- particle effects ---------------------------------------------------------------------

inline constexpr const char* kAuraEffect = "res/Particles/red_texture.plist";
inline constexpr const char* kBloodEffect = "res/Particles/bloodExplode.plist";
inline constexpr const char* kClashEffect = "res/Particles/ExplodingRing.plist";
inline constexpr const char* kBlockEffect = "res/Particles/block.plist";
inline constexpr const char* kPowerEffect = "res/powerParticles/bigPowerHero.plist";
inline constexpr const char* kParticles[] = {kAuraEffect, kBloodEffect, kClashEffect, kBlockEffect, kPowerEffect};

// ---- fonts --------------------------------------------------------------------------------

inline constexpr const char* kTrueTypeFont = "fonts/Marker Felt.TTF";
inline constexpr const char* kLoadingFont = "fonts/arial-unicode-26.fnt";
inline constexpr const char* kVersusFont = "fonts/bitmapFontTest3.fnt";
inline constexpr const char* kBitmapFonts[] = {kLoadingFont, kVersusFont};

// ---- sounds -------------------------------------------------------------------------------

inline constexpr const char* kFightMusic = "res/sounds/orvalenshutheme1.mp3";
inline constexpr const char* kPainSound = "res/sounds/pain2.mp3";    // every fighter's
inline constexpr const char* kPunchSound = "res/sounds/punch2.mp3";  // the default punch
inline constexpr const char* kGirlPunchSound = "res/sounds/girlPunch.mp3";
inline constexpr const char* kKickSound = "res/sounds/kick1.mp3";
inline constexpr const char* kJumpSound = "res/sounds/groundrecover.wav";
inline constexpr const char* kZapSound = "res/sounds/zap.mp3";
inline constexpr const char* kMakerSting = "res/sounds/vossarine.mp3";
inline constexpr const char* kBluePowerSound = "res/sounds/bluepower.mp3";
inline constexpr const char* kGirlPowerSound = "res/sounds/girlPower.mp3";
inline constexpr const char* kMonsterThrowSounds[] = {"res/sounds/monsterthrow1.mp3", "res/sounds/monsterthrow2.mp3"};
// The chimes of the power gauge's levels 20, 40, 60 and 80 (the menu plays the first two).
inline constexpr const char* kPowerLevelSounds[] = {"res/sounds/repo1.mp3", "res/sounds/repo2.mp3",
                                                    "res/sounds/repo3.mp3", "res/sounds/repo4.mp3"};
// Every sound, in the order of their names.
inline constexpr const char* kSounds[] = {
    kBluePowerSound,
    kGirlPowerSound,
    kGirlPunchSound,
    kJumpSound,
    kKickSound,
    kMonsterThrowSounds[0],
    kMonsterThrowSounds[1],
    kFightMusic,
    kPainSound,
    kPunchSound,
    kPowerLevelSounds[0],
    kPowerLevelSounds[1],
    kPowerLevelSounds[2],
    kPowerLevelSounds[3],
    kMakerSting,
    kZapSound,
};

}  // namespace game::assets
