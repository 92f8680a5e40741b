// The player's settings: settings.ini in the writable folder (or the file of --settings).
//
//     [sound]
//     music = 100          # 0 .. 100
//     ...
//     [keys]
//     punch = J, Z         # SDL's key names, separated by commas
//
// A line the game cannot use (an unknown section or setting, a bad value, anything that is
// not "name = value") keeps the default of what it meant to set and is reported with its
// line number; such a file is never rewritten, so nothing the player wrote is lost.
#pragma once

#include <string>
#include <vector>

#include "app/keys.h"

namespace app {

enum class Scaling { Stretch, Letterbox };
enum class TouchOverlay { Always, Fade };
// On the desktop the on-screen controls fade while keys or a controller play (a touch brings
// them back); a phone's browser plays by touch, and shows them always.
#ifdef __EMSCRIPTEN__
inline constexpr TouchOverlay kDefaultTouchOverlay = TouchOverlay::Always;
#else
inline constexpr TouchOverlay kDefaultTouchOverlay = TouchOverlay::Fade;
#endif

struct Settings {
    int musicVolume = 100;    // percent
    int effectsVolume = 100;  // percent
    bool muted = false;
    bool fullscreen = false;
    Scaling scaling = Scaling::Stretch;           // exact fit, or 16:9 with black bars
    TouchOverlay overlay = kDefaultTouchOverlay;  // fade: faint while keys or a controller play
    std::string difficulty = "normal";            // a level of game/fight/difficulty.h
    bool haptics = true;                          // a phone's browser buzzes when the player is hit
    KeyMap keys = defaultKeyMap();

    bool operator==(const Settings&) const = default;
};

struct SettingsProblem {
    int line;  // 1-based; 0 for the file as a whole
    std::string reason;
    const char* outcome = "the default stays";  // what the game does instead, as it says so
};

// Problems said about one file, one line each; the rest are counted in one more line.
inline constexpr size_t kListedProblems = 20;

struct SettingsFile {
    std::string path;
    bool exists = false;
    std::string text;  // as read
    Settings settings;
    std::vector<SettingsProblem> problems;  // the first kListedProblems of them
    size_t unlistedProblems = 0;            // and how many more there were
    // Only a file read without a problem (or none at all) is written back.
    bool canSave() const { return problems.empty(); }
};

// Reads settings from a file's text.
SettingsFile parseSettings(const std::string& text);
// Reads the file; a missing file gives the defaults without a problem.
SettingsFile loadSettings(const std::string& path);
// Says each problem on standard error and in the trace ("settings-error"), and how many more
// there were.
void reportSettingsProblems(const SettingsFile& file);
// The file's text with the settings that differ from what it says changed in place (every
// other line kept as it is); the whole commented file when there was none.
std::string formatSettings(const SettingsFile& file, const Settings& settings);
// Writes the settings this game changed (those of `settings` that differ from file.settings)
// onto the file as it is on disk now, under its folder's lock, so that two games never undo
// each other's changes; through a temporary file and a rename, so a crash leaves the old file
// or the new one, never half of one. False with *error set when it cannot, when the file has
// problems (it is left as the player wrote it) or is read-only. On success file.settings is
// what the file now says.
bool saveSettings(SettingsFile& file, const Settings& settings, std::string* error);

// SDL's name of a key as the settings write it ("Comma" for the comma, the list separator).
std::string keyName(SDL_Keycode key);
// A key from its name, case-insensitive; SDLK_UNKNOWN when there is none of that name.
SDL_Keycode keyFromName(const std::string& name);

}  // namespace app
