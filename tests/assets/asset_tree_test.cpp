// The generated asset tree: it passes the asset check, it is the same bytes on
// every generation, the fighters' attacks land on their hit-box points, and a
// damaged tree fails the check naming the damaged file.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/check_assets.h"
#include "game/assets.h"
#include "game/fight/body_outline.h"
#include "game/roster/roster_table.h"

namespace fs = std::filesystem;

namespace {

const std::string kTree = TF_TEST_ASSET_DIR;
// The generator is found relative to the asset tree, so the build has to keep tools/assetgen
// beside the asset folder; the tests that run it assert first that it exists.
const std::string kAssetgen = std::string(TF_TEST_ASSET_DIR) + "/../tools/assetgen/assetgen";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void spit(const fs::path& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << s;
}

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
}

// A fresh, empty folder under the system's temporary folder.
fs::path scratch(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("tf_assets_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// A sheet's list with the frame `name` given another untrimmed size.
std::string resizeFrame(std::string list, const std::string& name, const std::string& size) {
    const size_t key = list.find("<key>" + name + "</key>");
    const size_t at = list.find("<string>", list.find("<key>sourceSize</key>", key)) + 8;
    return list.replace(at, list.find("</string>", at) - at, size);
}

std::map<std::string, std::string> treeContents(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = slurp(e.path());
    return files;
}

}  // namespace

TEST(AssetTree, GeneratedTreePassesTheCheck) {
    std::ostringstream out;
    EXPECT_EQ(app::checkAssets(kTree, out), 0);
    EXPECT_EQ(out.str(), "");
}

TEST(AssetTree, TwoGenerationsAreByteIdentical) {
    ASSERT_TRUE(fs::exists(kAssetgen)) << kAssetgen;
    fs::path a = scratch("gen_a"), b = scratch("gen_b");
    ASSERT_EQ(std::system((kAssetgen + " '" + a.string() + "'").c_str()), 0);
    ASSERT_EQ(std::system((kAssetgen + " '" + b.string() + "'").c_str()), 0);
    auto ta = treeContents(a), tb = treeContents(b);
    EXPECT_GT(ta.size(), 90u);
    ASSERT_EQ(ta.size(), tb.size());
    for (const auto& [name, bytes] : ta) {
        ASSERT_TRUE(tb.count(name)) << name;
        EXPECT_TRUE(bytes == tb[name]) << name << " differs between two generations";
    }
    fs::remove_all(a);
    fs::remove_all(b);
}

// A frame's rectangle in the texture, and where that (trimmed) picture lies in the untrimmed
// frame of sw x sh: its left and bottom edges, in frame pixels from the lower-left corner.
struct SheetFrame {
    int x, y, w, h;
    double sw = 0, sh = 0, left = 0, bottom = 0;
};

// Frames of a sheet by name.
std::map<std::string, SheetFrame> sheetFrames(const std::string& stem) {
    std::map<std::string, SheetFrame> out;
    pugi::xml_document doc;
    doc.load_file((kTree + "/res/images/" + stem + ".plist").c_str());
    pugi::xml_node frames;
    for (pugi::xml_node k = doc.child("plist").child("dict").child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().get()) == "frames") frames = k.next_sibling("dict");
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node d = k.next_sibling("dict");
        SheetFrame f{};
        double ox = 0, oy = 0;
        for (pugi::xml_node fk = d.child("key"); fk; fk = fk.next_sibling("key")) {
            const std::string key = fk.text().get();
            const char* value = fk.next_sibling("string").text().get();
            if (key == "frame") std::sscanf(value, "{{%d,%d},{%d,%d}}", &f.x, &f.y, &f.w, &f.h);
            if (key == "offset") std::sscanf(value, "{%lf,%lf}", &ox, &oy);
            if (key == "sourceSize") std::sscanf(value, "{%lf,%lf}", &f.sw, &f.sh);
        }
        f.left = (f.sw - f.w) / 2 + ox;
        f.bottom = (f.sh - f.h) / 2 + oy;
        out[k.text().get()] = f;
    }
    return out;
}

struct Sheet {
    SDL_Surface* s = nullptr;
    explicit Sheet(const std::string& stem) {
        SDL_Surface* raw = IMG_Load((kTree + "/res/images/" + stem + ".png").c_str());
        if (raw) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Sheet() {
        if (s) SDL_FreeSurface(s);
    }
    int alpha(int x, int y) const { return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]; }
};

// Every fighter's blows can land: each hit-box point of the game's roster table, standing and
// crouching, for both facings, lies outside the fighter's own body and at the fist or foot its
// frame draws. The points are in the pixels of the frame on show (one picture, mirrored for the
// left: the Left point is measured from that frame's right edge), the frame is centred on the
// sprite, and the body is the outline of the idle frame the fight makes it from; a box whose
// point lies inside the body reaches the other, whose body stops at this one's, only by what
// sticks out of it.
TEST(FighterFrames, AttacksLandOnTheHitBoxPoints) {
    ASSERT_TRUE(fs::exists(kAssetgen)) << kAssetgen;
    // "<stem> <action> <frame> fist|foot <x> <y>" for every striking frame, in its frame's pixels.
    std::istringstream report(run(kAssetgen + " --limb-points"));
    std::map<std::string, std::pair<double, double>> got;
    std::string line;
    while (std::getline(report, line)) {
        char stem[32], action[32], limb[8];
        int frame;
        double x, y;
        if (std::sscanf(line.c_str(), "%31s %31s %d %7s %lf %lf", stem, action, &frame, limb, &x, &y) == 6)
            got[std::string(stem) + action + std::to_string(frame)] = {x, y};
    }
    // The frames whose hit box is live (the second half of each attack).
    struct Attack {
        const char* frame;
        game::RosterPoint left, right;
    } attacks[] = {
        {"punch2", game::kPunchLeft, game::kPunchRight},       {"kick2", game::kKickLeft, game::kKickRight},
        {"kick3", game::kKickLeft, game::kKickRight},          {"sitpunch2", game::kSitPunchLeft, game::kSitPunchRight},
        {"sitkick2", game::kSitKickLeft, game::kSitKickRight},
    };
    // The hit box (30 x 30 around its point) touches the drawn fist or foot: the strike's
    // centre lies within half the box and the limb's own half thickness (3 at the least) of it.
    constexpr double kTouching = 15 + 3;
    for (int i = 0; i < game::kRosterSize; ++i) {
        const std::string stem = game::assets::kStems[i];
        auto frames = sheetFrames(stem);
        ASSERT_TRUE(frames.count(stem + "idle1.png")) << stem;
        const SheetFrame idle = frames[stem + "idle1.png"];
        const game::BodyOutline body = game::bodyOutline(float(idle.sw), float(idle.sh));
        for (const Attack& a : attacks) {
            SCOPED_TRACE(stem + " " + a.frame);
            ASSERT_TRUE(frames.count(stem + a.frame + ".png"));
            const SheetFrame shown = frames[stem + a.frame + ".png"];
            auto it = got.find(stem + a.frame);
            ASSERT_NE(it, got.end()) << "not reported";
            const double x = it->second.first, y = it->second.second, w = shown.sw;
            for (bool facingLeft : {false, true}) {
                const engine::Vec2 point = game::kRoster[i].points[facingLeft ? a.left : a.right];
                // The strike as this facing shows it, and the point from the sprite's centre.
                const double sx = facingLeft ? w - x : x;
                EXPECT_LE(std::hypot(sx - point.x, y - point.y), kTouching)
                    << (facingLeft ? "mirrored, " : "") << "strikes at (" << sx << ", " << y << ") of its " << w
                    << "-wide frame; the box is at (" << point.x << ", " << point.y << ")";
                const engine::Vec2 fromCentre{float(point.x - w / 2), float(point.y - shown.sh / 2)};
                EXPECT_FALSE(game::outlineContains(body, fromCentre))
                    << "the " << (facingLeft ? "left" : "right") << " point (" << point.x << ", " << point.y
                    << ") of its " << w << " x " << shown.sh << " frame lies inside its own " << idle.sw << " x "
                    << idle.sh << " body";
            }
        }
        // And the fist is drawn there: the pixel at the punch point of the second punch frame
        // is part of the fighter.
        Sheet sheet(stem);
        ASSERT_NE(sheet.s, nullptr) << stem;
        SheetFrame f = frames[stem + "punch2.png"];
        const engine::Vec2 punch = game::kRoster[i].points[game::kPunchRight];
        const auto [fx, fy] = got[stem + "punch2"];
        // Between the strike's centre and the point, within the fist.
        const double px0 = fx + std::clamp(punch.x - fx, -4.0, 4.0), py0 = fy;
        int px = f.x + static_cast<int>(std::floor(px0 - f.left)),
            py = f.y + f.h - 1 - static_cast<int>(py0 - f.bottom);
        EXPECT_GT(sheet.alpha(px, py), 128) << stem << ": nothing drawn at the punch";
    }
}

TEST(FighterFrames, EveryActionFrameStandsOnTheBottomEdge) {
    for (const char* stem : game::assets::kStems) {
        Sheet sheet(stem);
        ASSERT_NE(sheet.s, nullptr) << stem;
        int frames = 0;
        for (const auto& [name, f] : sheetFrames(stem)) {
            if (name.find("avatar") != std::string::npos) continue;
            ++frames;
            EXPECT_EQ(f.bottom, 0) << name << ": trimmed from the bottom, so the feet do not reach it";
            int bottom = f.y + f.h - 1, opaque = 0;
            for (int x = f.x; x < f.x + f.w; ++x) opaque += sheet.alpha(x, bottom) > 128;
            EXPECT_GT(opaque, 0) << name << " does not touch the frame's bottom edge";
        }
        EXPECT_EQ(frames, 50) << stem;
    }
}

// A damaged copy of the tree fails the check, and every line of the report
// names the damaged file, in the words of the game's own loader.
TEST(AssetCheck, DamagedTreeFailsNamingTheFile) {
    struct Damage {
        const char* file;
        const char* expect;  // part of the report line
        void (*apply)(const fs::path& file);
    };
    const Damage cases[] = {
        {"res/images/backscape/test2.jpg", "file not found", [](const fs::path& p) { fs::remove(p); }},
        {"res/images/yoran.png", "truncated PNG",
         [](const fs::path& p) {
             std::string s = slurp(p);
             spit(p, s.substr(0, s.size() / 2));
         }},
        {"res/sounds/zap.mp3", "truncated", [](const fs::path& p) { spit(p, slurp(p).substr(0, 100)); }},
        {"res/Particles/block.plist", "not a readable XML",
         [](const fs::path& p) {
             std::string s = slurp(p);
             spit(p, s.substr(0, s.size() / 2));
         }},
        {"res/images/lumek.plist", "missing frame lumekpunch2.png",
         [](const fs::path& p) {
             std::string s = slurp(p);
             s.replace(s.find("<key>lumekpunch2.png</key>"), 26, "<key>lumekpunch9.png</key>");
             spit(p, s);
         }},
        // A frame of another size than the idle one's, and one attack frame of another width than
        // the attack's first.
        {"res/images/lumek.plist", "lumekwalk2.png is 120x86 but lumekidle1.png is 113x86",
         [](const fs::path& p) { spit(p, resizeFrame(slurp(p), "lumekwalk2.png", "{120,86}")); }},
        {"res/images/lumek.plist", "lumeksitpunch2.png is 100x86 but lumeksitpunch1.png is 90x86",
         [](const fs::path& p) { spit(p, resizeFrame(slurp(p), "lumeksitpunch2.png", "{100,86}")); }},
        {"fonts/arial-unicode-26.fnt", ": line ",
         [](const fs::path& p) {
             std::string s = slurp(p);
             spit(p, s.substr(0, s.size() / 2));
         }},
        {"res/images/buttons/kickDown.png", "the same picture",
         [](const fs::path& p) {
             fs::copy_file(p.parent_path() / "kickUp.png", p, fs::copy_options::overwrite_existing);
         }},
        {"res/powerParticles/bigPowerHero.plist", "textureImageData",
         [](const fs::path& p) {
             std::string s = slurp(p);
             size_t at = s.find("<string>", s.find("<key>textureImageData</key>"));
             s.replace(at + 8, 40, "H4sIAAAAAAAAA");
             spit(p, s);
         }},
        {"fonts/Marker Felt.TTF", "not a readable TrueType", [](const fs::path& p) { spit(p, "not a font at all"); }},
    };
    for (const Damage& d : cases) {
        fs::path copy = scratch("damaged");
        fs::copy(kTree, copy, fs::copy_options::recursive);
        d.apply(copy / d.file);
        std::ostringstream out;
        EXPECT_EQ(app::checkAssets(copy.string(), out), 1) << d.file;
        std::string report = out.str();
        EXPECT_NE(report.find(std::string(d.file) + ": "), std::string::npos) << report;
        EXPECT_NE(report.find(d.expect), std::string::npos) << d.file << ":\n" << report;
        std::istringstream lines(report);
        std::string line;
        while (std::getline(lines, line)) EXPECT_EQ(line.rfind(d.file, 0), 0u) << "unrelated problem: " << line;
        fs::remove_all(copy);
    }
}

TEST(AssetCheck, MissingFolderIsOneProblem) {
    std::ostringstream out;
    EXPECT_EQ(app::checkAssets("/nonexistent/asset/tree", out), 1);
    EXPECT_EQ(out.str(), "/nonexistent/asset/tree: no such asset folder\n");
}

// The generated sounds are sounds, not noise: a filter that ran away once filled the fight
// theme with full-scale bursts and silence (a quarter of its samples at the peak).
TEST(AssetTree, SoundsStayClearOfTheirPeak) {
    for (const char* file : {"res/sounds/orvalenshutheme1.mp3", "res/sounds/punch2.mp3", "res/sounds/zap.mp3"}) {
        SCOPED_TRACE(file);
        const std::string wav = slurp(fs::path(kTree) / file);
        ASSERT_EQ(wav.compare(0, 4, "RIFF"), 0);
        size_t at = wav.find("data");
        ASSERT_NE(at, std::string::npos);
        const size_t count = (wav.size() - at - 8) / 2;
        ASSERT_GT(count, 1000u);
        int peak = 0;
        std::vector<int> samples(count);
        for (size_t i = 0; i < count; ++i) {
            samples[i] = static_cast<int16_t>(uint16_t(uint8_t(wav[at + 8 + 2 * i])) |
                                              uint16_t(uint8_t(wav[at + 9 + 2 * i])) << 8);
            peak = std::max(peak, std::abs(samples[i]));
        }
        size_t nearPeak = 0;
        for (int v : samples) nearPeak += std::abs(v) >= peak * 0.98;
        EXPECT_LT(double(nearPeak) / double(count), 0.01) << nearPeak << " of " << count << " samples at the peak";
    }
}
