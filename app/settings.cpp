/*
 * Turns the text of a settings file into a Settings value and back, keeping the player's own lines
 * and comments. One table of entries drives both directions: parseSettings looks each line up in
 * it, and formatSettings and mergeChanges use the same entries to find what changed and write it
 * out. Key lists take a path of their own, gathered while the lines are read and applied after the
 * last one, because a key given to one control is taken from others. Saving reads the file again
 * under the folder's lock, merges this process's changes into it and replaces the file, and a file
 * with problems is refused. The comparison rests on SettingsFile.settings, which must hold what
 * was last read or written.
 */
#include "app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "engine/system.h"
#include "game/fight/difficulty.h"
#include "engine/trace.h"

namespace app {

namespace {

// The carriage return is among the stripped characters, so a file with Windows line endings reads
// the same: "music = 50\r" gives the value "50". A string of nothing but blanks comes back empty.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string lower(std::string s) {
    // std::tolower is undefined for negative values, which a plain char holds for bytes above 127
    // on many platforms, so each byte goes through unsigned char first.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A final newline adds no empty line: "a\n" gives one line, while "a\n\nb" gives three with an
    // empty one in the middle. Index i of the result is therefore line i + 1 of the file.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Nullopt means the word is none of the eight accepted ones, which is different from a valid "no";
// the caller turns it into a problem.
std::optional<bool> parseBool(const std::string& v) {
    const std::string l = lower(v);
    if (l == "yes" || l == "true" || l == "on" || l == "1") return true;
    if (l == "no" || l == "false" || l == "off" || l == "0") return false;
    return std::nullopt;
}

std::optional<int> parsePercent(const std::string& v) {
    // The limit of three digits comes before std::stoi, so the conversion cannot overflow or
    // throw. "007" reads as 7, "101" passes here but fails the check against 100, and "-5" or "5%"
    // fails on its non-digit.
    if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    int n = std::stoi(v);
    if (n > 100) return std::nullopt;
    return n;
}

// Keys the shell keeps for itself whatever the settings say.
bool shellKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_F11 || key == SDLK_m || key == SDLK_AC_BACK; }

// One setting: where it lives, how its value is read (an empty string when it is good, else
// why not) and written.
struct Entry {
    // Plain pointers, so the names must live as long as the table does; the entries below use
    // string literals and what game::controlName returns.
    const char* section;
    const char* name;
    const char* comment;  // the line above it in a new file
    // Null for the entries of [keys], so callers test it before calling. When it returns a reason,
    // the setting it was meant to fill is unchanged.
    std::function<std::string(const std::string&, Settings&)> parse;
    // What this writes must be readable by parse and differ whenever the setting differs, since
    // changes are detected by comparing these strings and mergeChanges feeds them back to parse.
    std::function<std::string(const Settings&)> format;
};

// Writes to out only after the value has passed, so a bad line leaves the earlier volume alone.
// The name in what appears only in the message.
std::string volumeEntry(const std::string& v, int& out, const char* what) {
    auto n = parsePercent(v);
    if (!n) return std::string(what) + " takes a whole number from 0 to 100, not " + engine::quoted(v);
    out = *n;
    return {};
}

std::string boolEntry(const std::string& v, bool& out, const char* what) {
    auto b = parseBool(v);
    if (!b) return std::string(what) + " takes yes or no, not " + engine::quoted(v);
    out = *b;
    return {};
}

std::string yesNo(bool b) { return b ? "yes" : "no"; }

// Gives the form parseKeyList reads, such as "J, Z". A control without keys gives an empty string,
// which reads back as no keys.
std::string formatKeys(const std::vector<SDL_Keycode>& keys) {
    std::string out;
    for (SDL_Keycode k : keys) out += (out.empty() ? "" : ", ") + keyName(k);
    return out;
}

const std::vector<Entry>& entries() {
    // Built once, on the first call, and constant afterwards, so pointers into it (as findEntry
    // returns) stay valid while the program runs.
    static const std::vector<Entry> list = [] {
        // The order here is the order of a new file. Entries of one section must stay next to each
        // other, because formatSettings writes a header each time the section name changes.
        std::vector<Entry> e = {
            {"sound", "music", "# Volumes from 0 (silent) to 100 (full); M mutes and unmutes while playing.",
             [](const std::string& v, Settings& s) { return volumeEntry(v, s.musicVolume, "music"); },
             [](const Settings& s) { return std::to_string(s.musicVolume); }},
            {"sound", "effects", nullptr,
             [](const std::string& v, Settings& s) { return volumeEntry(v, s.effectsVolume, "effects"); },
             [](const Settings& s) { return std::to_string(s.effectsVolume); }},
            {"sound", "muted", nullptr,
             [](const std::string& v, Settings& s) { return boolEntry(v, s.muted, "muted"); },
             [](const Settings& s) { return yesNo(s.muted); }},
            {"window", "fullscreen", "# F11 or Alt+Enter switches while playing.",
             [](const std::string& v, Settings& s) { return boolEntry(v, s.fullscreen, "fullscreen"); },
             [](const Settings& s) { return yesNo(s.fullscreen); }},
            {"window", "scaling",
             "# stretch: the picture fills the window; letterbox: it keeps its shape, with black bars.",
             [](const std::string& v, Settings& s) -> std::string {
                 const std::string l = lower(v);
                 if (l == "stretch") s.scaling = Scaling::Stretch;
                 else if (l == "letterbox") s.scaling = Scaling::Letterbox;
                 else return "scaling takes stretch or letterbox, not " + engine::quoted(v);
                 return {};
             },
             [](const Settings& s) { return std::string(s.scaling == Scaling::Letterbox ? "letterbox" : "stretch"); }},
            {"fight", "touch-overlay",
             "# The fight's on-screen controls while keys or a controller play: always shown,\n"
             "# or fade (drawn faint until the next touch or click).",
             [](const std::string& v, Settings& s) -> std::string {
                 const std::string l = lower(v);
                 if (l == "always") s.overlay = TouchOverlay::Always;
                 else if (l == "fade") s.overlay = TouchOverlay::Fade;
                 else return "touch-overlay takes always or fade, not " + engine::quoted(v);
                 return {};
             },
             [](const Settings& s) { return std::string(s.overlay == TouchOverlay::Fade ? "fade" : "always"); }},
            {"fight", "difficulty", "# beginner, easy or normal.",
             [](const std::string& v, Settings& s) -> std::string {
                 const std::string l = lower(v);
                 if (!game::levelNamed(l))
                     return "difficulty takes " + game::levelNames() + ", not " + engine::quoted(v);
                 // The lower-case form is stored, so "Easy" and "easy" become the same setting and
                 // do not count as a change when saving.
                 s.difficulty = l;
                 return {};
             },
             [](const Settings& s) { return s.difficulty; }},
            {"fight", "haptics",
             "# yes: a short vibration when the player is hit and at a knock-out (on a phone, in\n"
             "# its browser; the desktop has none).",
             [](const std::string& v, Settings& s) { return boolEntry(v, s.haptics, "haptics"); },
             [](const Settings& s) { return yesNo(s.haptics); }},
        };
        bool first = true;
        // Adds one entry per control under [keys], named by the control, with the explanatory
        // comment on the first of them only. The lambda copies c because the table outlives this
        // loop.
        for (game::Control c : game::kAllControls) {
            e.push_back({"keys", game::controlName(c),
                         first ? "# The keys of each control: SDL's key names (A, Space, Left Shift, Return, F5 ...),\n"
                                 "# separated by commas; Comma for the comma key. Escape, F11 and M are the game's own."
                               : nullptr,
                         nullptr,  // read apart: keys taken by one control leave the others' defaults
                         [c](const Settings& s) { return formatKeys(s.keys[size_t(c)]); }});
            first = false;
        }
        return e;
    }();
    return list;
}

// Both names are compared exactly; callers pass the lower-case forms that parseLine produces. Null
// means that the section has no such setting.
const Entry* findEntry(const std::string& section, const std::string& name) {
    for (const Entry& e : entries())
        if (section == e.section && name == e.name) return &e;
    return nullptr;
}

bool knownSection(const std::string& section) {
    for (const Entry& e : entries())
        if (section == e.section) return true;
    return false;
}

// A key list: its keys, or why it cannot be read.
std::string parseKeyList(const std::string& value, std::vector<SDL_Keycode>& out) {
    // Cleared first, so out holds only this list's keys; on failure it may hold those read before
    // the bad name, and the caller must drop them.
    out.clear();
    if (value.empty()) return {};  // no key for this control
    size_t start = 0;
    // The test is <= so that a trailing comma is noticed: for "J," the second pass starts at 2,
    // the size, and finds an empty name. For "J" the next start is 2, past the size of 1, and the
    // loop ends.
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        const std::string name = trim(value.substr(start, comma - start));
        if (name.empty()) return "a key name is missing between commas in " + engine::quoted(value);
        SDL_Keycode key = keyFromName(name);
        if (key == SDLK_UNKNOWN)
            return "unknown key " + engine::quoted(name) +
                   " (key names as SDL writes them: A, Space, Left Shift, F5 ...)";
        if (shellKey(key))
            return engine::quoted(name) + " is the game's own key (Escape: back, F11: fullscreen, M: mute)";
        // A key named twice for the same control is kept once and is no problem, unlike a key
        // shared by two controls.
        if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
        start = comma + 1;
    }
    return {};
}

// The line of a setting (section + name) in the file, or -1.
struct Located {
    int line = -1;
    int sectionLine = -1;    // the section's header, or -1
    int lastInSection = -1;  // the section's last setting line
};

struct Parsed {
    std::string section, name, value;
    enum Kind { Blank, Section, Setting, Garbage } kind = Blank;
};

// Classifies one line without knowing the section it stands in; its callers keep track of that.
// Section and setting names are lowered, the value keeps its case.
Parsed parseLine(const std::string& raw) {
    Parsed p;
    // A byte-order mark, as some editors write at the top of a file, is not part of the line.
    static const std::string kByteOrderMark = "\xEF\xBB\xBF";
    const std::string line = trim(raw.compare(0, 3, kByteOrderMark) == 0 ? raw.substr(3) : raw);
    // Comments are recognised only at the start of a line: in "music = 50 # loud" the value is "50
    // # loud". The default kind is Blank, so returning p untouched means there is nothing to read.
    // The empty test must also come first, as front() and back() need a character.
    if (line.empty() || line[0] == '#' || line[0] == ';') return p;
    if (line.front() == '[') {
        // A lone "[" ends here too, since its last character is the bracket itself; the substr
        // below can then count on two characters.
        if (line.back() != ']') {
            p.kind = Parsed::Garbage;
            return p;
        }
        p.kind = Parsed::Section;
        p.section = lower(trim(line.substr(1, line.size() - 2)));
        return p;
    }
    // The first equals sign separates, so later ones belong to the value. A line that starts with
    // one has no name and is garbage.
    size_t eq = line.find('=');
    if (eq == std::string::npos || trim(line.substr(0, eq)).empty()) {
        p.kind = Parsed::Garbage;
        return p;
    }
    p.kind = Parsed::Setting;
    p.name = lower(trim(line.substr(0, eq)));
    p.value = trim(line.substr(eq + 1));
    return p;
}

// Finds where a setting stands, or where it could be added. When a section appears more than once,
// the first header is kept, while lastInSection follows the last setting under any of its headers.
Located locate(const std::vector<std::string>& lines, const std::string& section, const std::string& name) {
    Located at;
    std::string current;
    for (size_t i = 0; i < lines.size(); ++i) {
        Parsed p = parseLine(lines[i]);
        if (p.kind == Parsed::Section) {
            current = p.section;
            if (current == section && at.sectionLine < 0) at.sectionLine = int(i);
        } else if (p.kind == Parsed::Setting && current == section) {
            at.lastInSection = int(i);
            // The first line of a setting wins, as it does in parseSettings, so the line changed
            // on saving is the one that counted on reading.
            if (p.name == name && at.line < 0) at.line = int(i);
        }
    }
    return at;
}

}  // namespace

std::string keyName(SDL_Keycode key) {
    // Written as a word because a bare comma would split the list; keyFromName turns the word back
    // into the key.
    if (key == SDLK_COMMA) return "Comma";
    const char* name = SDL_GetKeyName(key);
    return name ? name : "";
}

SDL_Keycode keyFromName(const std::string& name) {
    if (lower(name) == "comma") return SDLK_COMMA;
    if (name == ",") return SDLK_UNKNOWN;  // the separator
    return SDL_GetKeyFromName(name.c_str());
}

namespace {

// The controls' keys a settings file gives ([keys]), with their lines; the controls it leaves
// alone keep their defaults, less the keys given to another.
class GivenKeys {
public:
    // Takes `value` as the keys of `control` (line `lineNo`), or says why not.
    std::string give(game::Control control, const std::string& value, int lineNo) {
        std::vector<SDL_Keycode> keys;
        std::string why = parseKeyList(value, keys);
        for (SDL_Keycode k : keys) {
            if (!why.empty()) break;
            if (auto owner = _owner.find(k); owner != _owner.end())
                why = engine::quoted(keyName(k)) + " is the key of " + game::controlName(owner->second.first) +
                      " already (line " + std::to_string(owner->second.second) + ")";
        }
        if (!why.empty()) return why;
        for (SDL_Keycode k : keys) _owner[k] = {control, lineNo};
        _given[control] = keys;
        return {};
    }
    // Run once after the last line, since any line may claim a key that another control has by
    // default. A control named in the file gets exactly its list, even an empty one; the others
    // keep their defaults minus the claimed keys, which can leave them with none.
    void applyTo(Settings& s) const {
        for (game::Control c : game::kAllControls) {
            auto& keys = s.keys[size_t(c)];
            if (auto given = _given.find(c); given != _given.end()) {
                keys = given->second;
                continue;
            }
            std::erase_if(keys, [&](SDL_Keycode k) { return _owner.count(k) > 0; });
        }
    }

private:
    // Holds accepted lists only; a control whose line was refused is absent and is treated as one
    // the file does not mention.
    std::map<game::Control, std::vector<SDL_Keycode>> _given;
    // Each claimed key with its control and the line that claimed it, which the message about a
    // clash names.
    std::map<SDL_Keycode, std::pair<game::Control, int>> _owner;
};

}  // namespace

SettingsFile parseSettings(const std::string& text) {
    SettingsFile file;
    file.text = text;
    // Starts from the defaults of Settings, so a setting that is absent or refused needs no
    // further handling.
    Settings& s = file.settings;
    const std::vector<std::string> lines = splitLines(text);
    std::string section;
    bool sectionKnown = false;
    std::map<std::string, int> seen;  // "section.name" -> its line
    GivenKeys givenKeys;

    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineNo = int(i) + 1;
        // Keeps the first kListedProblems and only counts the rest: with 25 bad lines, 20 are
        // listed and unlistedProblems is 5. Problems must not be added past this, or a file could
        // lose its count.
        auto add = [&](SettingsProblem found) {
            if (file.problems.size() < kListedProblems) file.problems.push_back(std::move(found));
            else ++file.unlistedProblems;
        };
        auto problem = [&](std::string why) { add({lineNo, std::move(why)}); };
        Parsed p = parseLine(lines[i]);
        switch (p.kind) {
            case Parsed::Blank: break;
            case Parsed::Garbage:
                problem("not a setting (name = value) nor a [section]: " + engine::quoted(trim(lines[i])));
                break;
            case Parsed::Section:
                section = p.section;
                // Remembered for the lines that follow, so an unknown section gives one problem
                // instead of one for each of its settings.
                sectionKnown = knownSection(section);
                if (!sectionKnown)
                    problem("unknown section [" + engine::excerpt(section) +
                            "] (the sections are [sound], [window], [fight] and [keys])");
                break;
            case Parsed::Setting: {
                if (section.empty()) {
                    problem(engine::quoted(p.name) + " comes before any [section]");
                    break;
                }
                if (!sectionKnown) break;  // said once, at the section
                const Entry* entry = findEntry(section, p.name);
                if (!entry) {
                    problem("unknown setting " + engine::quoted(p.name) + " in [" + section + "]");
                    break;
                }
                const std::string key = section + "." + p.name;
                if (auto first = seen.find(key); first != seen.end()) {
                    add({lineNo, engine::quoted(p.name) + " is set already on line " + std::to_string(first->second),
                         "that line counts"});
                    break;
                }
                seen[key] = lineNo;
                if (entry->parse) {
                    // The entry works on a copy that replaces s only on success, so a refused
                    // value cannot leave a setting half changed.
                    Settings trial = s;
                    std::string why = entry->parse(p.value, trial);
                    if (why.empty()) s = trial;
                    else problem(why);
                    break;
                }
                // A control's keys.
                std::string why = givenKeys.give(*game::controlNamed(p.name), p.value, lineNo);
                if (!why.empty()) problem(why);
                break;
            }
        }
    }
    givenKeys.applyTo(s);
    return file;
}

SettingsFile loadSettings(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    SettingsFile file;
    // A link whose target is gone does not "exist" but is still a link. It goes on to the read and
    // is reported as unreadable, instead of passing for a missing file that may be created.
    if (!fs::exists(path, ec) && !fs::is_symlink(path, ec)) {
        file.path = path;
        return file;
    }
    auto text = engine::FileUtils::getInstance()->readFile(path, 1u << 20);
    if (!text) {
        file.path = path;
        file.exists = true;
        file.problems.push_back({0, fs::is_directory(path, ec) ? "it is a folder"
                                    : fs::is_regular_file(path, ec) && fs::file_size(path, ec) > (1u << 20)
                                        ? "larger than 1 MB"
                                        : "it cannot be read"});
        return file;
    }
    file = parseSettings(*text);
    // Set after parsing because the assignment above replaces the whole structure. The path is
    // kept as given, even when it is a link; saveSettings resolves it each time.
    file.path = path;
    file.exists = true;
    return file;
}

void reportSettingsProblems(const SettingsFile& file) {
    for (const SettingsProblem& p : file.problems) {
        if (p.line > 0)
            std::fprintf(stderr, "twelvefists: %s line %d: %s; %s\n", file.path.c_str(), p.line, p.reason.c_str(),
                         p.outcome);
        else std::fprintf(stderr, "twelvefists: %s: %s; the defaults stay\n", file.path.c_str(), p.reason.c_str());
        engine::trace::emit("settings-error",
                            engine::trace::Fields().add("file", file.path).add("line", p.line).add("reason", p.reason));
    }
    if (file.unlistedProblems == 0) return;
    // A file of thousands of bad lines is not said line by line.
    const std::string rest = std::to_string(file.unlistedProblems) + " more line" +
                             (file.unlistedProblems == 1 ? "" : "s") + " the game cannot use, not listed";
    std::fprintf(stderr, "twelvefists: %s: %s; their defaults stay\n", file.path.c_str(), rest.c_str());
    engine::trace::emit("settings-error",
                        engine::trace::Fields().add("file", file.path).add("line", 0).add("reason", rest));
}

std::string formatSettings(const SettingsFile& file, const Settings& settings) {
    // There is nothing of the player's to keep here, so the full file is written with every
    // setting, including those at their defaults.
    if (!file.exists || trim(file.text).empty()) {
        std::string out =
            "# Twelve Fists settings. One \"name = value\" a line; lines starting with # are comments.\n"
            "# A line the game cannot use is reported when it starts, and its default is kept.\n";
        std::string section;
        for (const Entry& e : entries()) {
            if (section != e.section) {
                section = e.section;
                out += "\n[" + section + "]\n";
            }
            if (e.comment) out += std::string(e.comment) + "\n";
            out += std::string(e.name) + " = " + e.format(settings) + "\n";
        }
        return out;
    }
    std::vector<std::string> lines = splitLines(file.text);
    for (const Entry& e : entries()) {
        const std::string value = e.format(settings);
        // Both sides are compared as written text. A setting the file leaves out and that still
        // has its default is equal here, so saving does not fill the player's file with lines they
        // did not write.
        if (value == e.format(file.settings)) continue;
        const std::string line = std::string(e.name) + " = " + value;
        // Searched again for each changed setting, because an earlier round may have inserted
        // lines and moved the rest.
        Located at = locate(lines, e.section, e.name);
        if (at.line >= 0) {
            // The whole line is replaced, including the player's spacing around the equals sign.
            lines[size_t(at.line)] = line;
        } else if (at.sectionLine >= 0) {
            // A new line goes after the section's last setting, or right after the header when it
            // has none. With the header at index 0 and one setting at index 1, the line is
            // inserted at index 2; with only the header, lastInSection is -1, the maximum is 0 and
            // the index is 1.
            int after = std::max(at.sectionLine, at.lastInSection);
            lines.insert(lines.begin() + after + 1, line);
        } else {
            // Sets the new section off with an empty line, unless the file already ends in one.
            if (!lines.empty() && !trim(lines.back()).empty()) lines.push_back("");
            lines.push_back("[" + std::string(e.section) + "]");
            lines.push_back(line);
        }
    }
    std::string out;
    // Every line ends with a newline, so a file whose last line had none gains it.
    for (const std::string& l : lines) out += l + '\n';
    return out;
}

namespace {

// The settings `mine` changed from `base` (what this game last read or wrote), put onto
// `onDisk`: what another game changed since stays as it wrote it.
Settings mergeChanges(const Settings& base, const Settings& mine, const Settings& onDisk) {
    // Starts from the disk's version and lays only this game's changes over it. If base has music
    // 100 and effects 100, mine has music 40, and the disk has effects 70, the result is music 40
    // and effects 70.
    Settings merged = onDisk;
    for (const Entry& e : entries()) {
        const std::string value = e.format(mine);
        if (value == e.format(base)) continue;
        // The reason parse may return is ignored, as the value comes from the entry's own format.
        // Key lists have no parser and are copied as they are.
        if (e.parse) e.parse(value, merged);
        else merged.keys[size_t(*game::controlNamed(e.name))] = mine.keys[size_t(*game::controlNamed(e.name))];
    }
    return merged;
}

}  // namespace

bool saveSettings(SettingsFile& file, const Settings& settings, std::string* error) {
    // Always returns false, so each refusal is a single return. The refusals below leave file as
    // it was, so a later attempt still compares with the same base.
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (file.path.empty()) return fail("there is no data folder to keep them in");
    // Judges the file as this game last read it; the same test follows below for the copy on disk,
    // which may have changed since.
    if (!file.canSave()) return fail("it has lines the game cannot use; it is left as it is");
    namespace fs = std::filesystem;
    std::error_code ec;
    // A settings file that is a link (into a folder of dotfiles, say) is written where it
    // points: the rename would otherwise put a plain file in the link's place.
    fs::path target(file.path);
    // Resolved before the folder is worked out, so the lock and the replacement happen in the
    // folder of the real file. If the link cannot be resolved, target stays as given.
    if (fs::is_symlink(target, ec))
        if (fs::path real = fs::canonical(target, ec); !ec) target = real;
    const std::string path = target.string();
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    // The folder must exist before the lock on it is taken. An error here is not reported at once;
    // the write further down fails instead.
    fs::create_directories(folder, ec);

    // Another game may have changed other settings since this one read the file: under the
    // folder's lock (the one the result files take), only this game's changes go onto the
    // file as it is now.
    engine::FolderLock lock(folder);
    SettingsFile onDisk = loadSettings(path);
    if (!onDisk.canSave()) return fail("it has lines the game cannot use now; it is left as it is");
    // Taken before the replacement: the old file's mode and owner are needed afterwards, when the
    // path leads to the new one.
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    // A file the player made read-only (or one of another user's they may not write) is
    // theirs to keep as it is: the rename would replace it all the same.
    if (exists && (::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)) return fail("it is read-only");
    const Settings merged = mergeChanges(file.settings, settings, onDisk.settings);
    const std::string text = formatSettings(onDisk, merged);
    // Skips the write when the text would be the same, which also leaves the file's modification
    // time alone. A missing file is created even if every setting has its default.
    if (!onDisk.exists || text != onDisk.text) {
        std::string why;
        // An existing file keeps its permission bits; a new one is readable by everyone and
        // writable by its owner.
        if (!engine::replaceFile(path, text, exists ? unsigned(st.st_mode & 07777) : 0644u, &why)) return fail(why);
        // The replacement is this process's; give it back to the file's owner where allowed.
        if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
            if (::chown(path.c_str(), st.st_uid, st.st_gid) != 0) {
            }
    }
    // The merged settings become the base for the next save. They can differ from the caller's
    // settings where another game changed the file, and the caller's object is not updated here.
    file.exists = true;
    file.text = text;
    file.settings = merged;
    return true;
}

}  // namespace app
