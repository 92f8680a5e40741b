// The roster: combat geometry from the game's roster table, and a build and look of
// its own for each of the twelve.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fighter.h"
#include "game/assets.h"
#include "game/fight/body_outline.h"
#include "game/roster/roster_table.h"

namespace ag {

namespace {

// A well-proportioned fighter of standing height F (everything in frame pixels).
Build human(double F) {
    Build b;
    b.F = F;
    b.headR = 0.076 * F;
    b.neck = 0.035 * F;
    b.chestR = 0.095 * F;
    b.waistR = 0.07 * F;
    b.belly = 0;
    b.upperArm = 0.17 * F;
    b.foreArm = 0.16 * F;
    b.upperArmR = 0.037 * F;
    b.foreArmR = 0.032 * F;
    b.handR = 0.043 * F;
    b.thigh = 0.245 * F;
    b.shin = 0.235 * F;
    b.thighR = 0.05 * F;
    b.shinR = 0.037 * F;
    b.footLen = 0.12 * F;
    b.footR = 0.028 * F;
    b.hunch = 0.05;
    return b;
}

// The game's hit-box points of roster index i.
HitPoints pointsOf(int i) {
    auto at = [i](game::RosterPoint p) {
        const engine::Vec2 v = game::kRoster[i].points[p];
        return Vec2{v.x, v.y};
    };
    return {at(game::kPunchLeft),    at(game::kPunchRight),    at(game::kKickLeft),    at(game::kKickRight),
            at(game::kSitPunchLeft), at(game::kSitPunchRight), at(game::kSitKickLeft), at(game::kSitKickRight)};
}

// How far outside its own body every hit-box point lies at the least: a box whose point lies
// inside the body reaches the other only by what sticks out of it.
constexpr double kClearOfBody = 2;

// The frames' sizes and where each attack strikes. An attack's frame is as wide as its Left and
// Right points' x added up: the picture, mirrored about the frame's middle while the sprite
// faces left, then strikes at the Left point just as it strikes at the Right one unmirrored.
// The frame's size is the sprite's while it shows, and the points are in its pixels, so the
// box lies (Right - Left) / 2 from the sprite's centre either way. The body is made from the
// other frames' size: its width is the fighter's own unless a point would lie inside the
// body, then the widest that leaves every point outside.
void fitFrames(FighterDef& f) {
    const HitPoints& h = f.hp;
    struct Attack {
        Vec2 left, right;
        int* width;
        Vec2* aim;
    };
    const Attack attacks[] = {{h.punchL, h.punchR, &f.punchW, &f.aimPunch},
                              {h.kickL, h.kickR, &f.kickW, &f.aimKick},
                              {h.sitPunchL, h.sitPunchR, &f.sitPunchW, &f.aimSitPunch},
                              {h.sitKickL, h.sitKickR, &f.sitKickW, &f.aimSitKick}};
    for (const Attack& a : attacks) *a.width = std::max(8, static_cast<int>(std::lround(a.left.x + a.right.x)));
    auto clear = [&](int w) {
        const game::BodyOutline body = game::bodyOutline(float(w), float(f.frameH), {w / 2.0f, f.frameH / 2.0f});
        for (const Attack& a : attacks) {
            const double shift = (*a.width - w) / 2.0;
            for (Vec2 p : {a.left, a.right})
                if (game::outlineDistance(body, {float(p.x - shift), float(p.y)}) < kClearOfBody) return false;
        }
        return true;
    };
    while (f.frameW > 8 && !clear(f.frameW)) --f.frameW;
    for (const Attack& a : attacks) *a.aim = {a.right.x - (*a.width - f.frameW) / 2.0, (a.right.y + a.left.y) / 2};
}

std::vector<FighterDef> makeRoster() {
    std::vector<FighterDef> r;

    {  // Yoran: quick, lean, red silk and a black ponytail.
        FighterDef f;
        f.stem = "yoran";
        f.display = "YORAN";
        f.frameW = 118;
        f.b = human(114);
        f.b.chestR = 0.083 * f.b.F;
        f.b.waistR = 0.058 * f.b.F;
        f.b.headR = 0.078 * f.b.F;
        f.b.upperArmR = 0.031 * f.b.F;
        f.b.foreArmR = 0.027 * f.b.F;
        f.b.thighR = 0.046 * f.b.F;
        f.b.shinR = 0.033 * f.b.F;
        f.b.handR = 0.039 * f.b.F;
        f.look = {hex(0xf1c09a), hex(0x1b1620), hex(0xd62b2b), hex(0x24263a), hex(0xf0c040),
                  hex(0xf4f0e6), hex(0xc02030), hex(0xffffff), hex(0x3a2418), Hair::Ponytail};
        f.look.headband = true;
        f.look.cardColour = 0xb01e28;
        r.push_back(f);
    }
    {  // Lumek: small, a teal ninja with a hood and a white scarf.
        FighterDef f;
        f.stem = "lumek";
        f.display = "LUMEK";
        f.frameW = 113;
        f.b = human(80);
        f.b.headR = 0.09 * f.b.F;
        f.b.chestR = 0.085 * f.b.F;
        f.b.waistR = 0.062 * f.b.F;
        f.b.upperArm = 0.18 * f.b.F;
        f.b.foreArm = 0.17 * f.b.F;
        f.b.thigh = 0.25 * f.b.F;
        f.b.shin = 0.24 * f.b.F;
        f.look = {hex(0xe0b090), hex(0x1c7c80), hex(0x1d8a8f), hex(0x166a70), hex(0x0f3c40),
                  hex(0x12363a), hex(0x12363a), hex(0xf4f8f8), hex(0x402020), Hair::Hood};
        f.look.sleeves = f.look.longSleeves = true;
        f.look.scarf = true;
        f.look.cardColour = 0x137078;
        r.push_back(f);
    }
    {  // Orvid: a heavyweight wrestler, bare-chested with a topknot.
        FighterDef f;
        f.stem = "orvid";
        f.display = "ORVID";
        f.frameW = 150;
        f.b = human(94);
        f.b.chestR = 0.135 * f.b.F;
        f.b.waistR = 0.125 * f.b.F;
        f.b.belly = 0.15 * f.b.F;
        f.b.upperArmR = 0.055 * f.b.F;
        f.b.foreArmR = 0.048 * f.b.F;
        f.b.handR = 0.055 * f.b.F;
        f.b.upperArm = 0.19 * f.b.F;
        f.b.foreArm = 0.18 * f.b.F;
        f.b.thigh = 0.22 * f.b.F;
        f.b.shin = 0.21 * f.b.F;
        f.b.thighR = 0.078 * f.b.F;
        f.b.shinR = 0.058 * f.b.F;
        f.b.footR = 0.032 * f.b.F;
        f.b.headR = 0.074 * f.b.F;
        f.look = {hex(0xf3b49a), hex(0x141018), hex(0xf3b49a), hex(0x1f2d63), hex(0xf2ede0),
                  hex(0xf3b49a), hex(0xf3b49a), hex(0xe8e0c8), hex(0x2a1a10), Hair::Topknot};
        f.look.bareChest = true;
        f.look.legsBare = f.look.bareThighs = true;
        f.look.cardColour = 0x23336e;
        r.push_back(f);
    }
    {  // Nivrek: tall and lanky, long reach, black and gold with a long braid.
        FighterDef f;
        f.stem = "nivrek";
        f.display = "NIVREK";
        f.frameW = 168;
        f.b = human(116);
        f.b.headR = 0.068 * f.b.F;
        f.b.upperArm = 0.215 * f.b.F;
        f.b.foreArm = 0.205 * f.b.F;
        f.b.thigh = 0.26 * f.b.F;
        f.b.shin = 0.25 * f.b.F;
        f.b.chestR = 0.082 * f.b.F;
        f.b.waistR = 0.06 * f.b.F;
        f.b.upperArmR = 0.03 * f.b.F;
        f.b.foreArmR = 0.027 * f.b.F;
        f.b.thighR = 0.042 * f.b.F;
        f.b.shinR = 0.031 * f.b.F;
        f.look = {hex(0x9a6844), hex(0x0d0b10), hex(0x26232c), hex(0x1b1a20), hex(0xe8b530),
                  hex(0x26232c), hex(0x141318), hex(0xe8b530), hex(0x1a1008), Hair::Braid};
        f.look.sleeves = true;
        f.look.cardColour = 0x8a6a18;
        r.push_back(f);
    }
    {  // Dravon: an armoured knight, steel plate, blue tabard, red plume.
        FighterDef f;
        f.stem = "dravon";
        f.display = "DRAVON";
        f.frameW = 126;
        f.b = human(96);
        f.b.chestR = 0.11 * f.b.F;
        f.b.waistR = 0.085 * f.b.F;
        f.b.upperArmR = 0.048 * f.b.F;
        f.b.foreArmR = 0.044 * f.b.F;
        f.b.handR = 0.05 * f.b.F;
        f.b.thighR = 0.058 * f.b.F;
        f.b.shinR = 0.048 * f.b.F;
        f.b.footR = 0.032 * f.b.F;
        f.b.headR = 0.08 * f.b.F;
        f.look = {hex(0x9aa6b4), hex(0xc8202a), hex(0x2448b0), hex(0x8a96a4), hex(0x5a3a20),
                  hex(0x8a96a4), hex(0x6a7684), hex(0xf0c040), hex(0x101418), Hair::KnightHelm};
        f.look.sleeves = f.look.longSleeves = true;
        f.look.armour = true;
        f.look.cardColour = 0x1e3a8c;
        r.push_back(f);
    }
    {  // Hakkor: a bearded northman with a horned helmet and a fur vest.
        FighterDef f;
        f.stem = "hakkor";
        f.display = "HAKKOR";
        f.frameW = 128;
        f.b = human(104);
        f.b.chestR = 0.12 * f.b.F;
        f.b.waistR = 0.095 * f.b.F;
        f.b.upperArmR = 0.05 * f.b.F;
        f.b.foreArmR = 0.045 * f.b.F;
        f.b.handR = 0.052 * f.b.F;
        f.b.thighR = 0.06 * f.b.F;
        f.b.shinR = 0.046 * f.b.F;
        f.b.thigh = 0.25 * f.b.F;
        f.b.shin = 0.25 * f.b.F;
        f.look = {hex(0xeaa47c), hex(0xe06a1c), hex(0x7a5230), hex(0x3b5a2a), hex(0x3a2814),
                  hex(0x8a5a34), hex(0x5a3a1e), hex(0xb8bcc4), hex(0x1a3a60), Hair::HornHelm};
        f.look.beard = true;
        f.look.furry = true;
        f.look.cardColour = 0x6a4424;
        r.push_back(f);
    }
    {  // Iruun: a towering crimson brute with horns and a black crest.
        FighterDef f;
        f.stem = "iruun";
        f.display = "IRUUN";
        f.frameW = 168;
        f.b = human(116);
        f.b.chestR = 0.13 * f.b.F;
        f.b.waistR = 0.08 * f.b.F;
        f.b.upperArm = 0.2 * f.b.F;
        f.b.foreArm = 0.19 * f.b.F;
        f.b.upperArmR = 0.052 * f.b.F;
        f.b.foreArmR = 0.046 * f.b.F;
        f.b.handR = 0.056 * f.b.F;
        f.b.thighR = 0.058 * f.b.F;
        f.b.shinR = 0.045 * f.b.F;
        f.b.headR = 0.068 * f.b.F;
        f.look = {hex(0xc2342c), hex(0x121014), hex(0xc2342c), hex(0x1c1a1e), hex(0xe8b830),
                  hex(0xb02820), hex(0x1c1a1e), hex(0xf0e6c8), hex(0xffd040), Hair::Mohawk};
        f.look.bareChest = true;
        f.look.horns = true;
        f.look.cardColour = 0x1e4050;
        r.push_back(f);
    }
    {  // Medro: a small goblin with big ears, a brown tunic and bare feet.
        FighterDef f;
        f.stem = "medro";
        f.display = "MEDRO";
        f.frameW = 77;
        f.b = human(78);
        f.b.headR = 0.108 * f.b.F;
        f.b.neck = 0.02 * f.b.F;
        f.b.chestR = 0.09 * f.b.F;
        f.b.waistR = 0.08 * f.b.F;
        f.b.belly = 0.09 * f.b.F;
        f.b.thigh = 0.22 * f.b.F;
        f.b.shin = 0.21 * f.b.F;
        f.b.upperArm = 0.17 * f.b.F;
        f.b.foreArm = 0.16 * f.b.F;
        f.b.footLen = 0.15 * f.b.F;
        f.b.handR = 0.05 * f.b.F;
        f.b.hunch = 0.12;
        f.look = {hex(0x72b842), hex(0x2a3a14), hex(0x8a5a2b), hex(0x6a4420), hex(0xc8a050),
                  hex(0x72b842), hex(0x72b842), hex(0xd8c060), hex(0xf8d020), Hair::Goblin};
        f.look.legsBare = f.look.bareThighs = true;
        f.look.cardColour = 0x3f6a1c;
        r.push_back(f);
    }
    {  // Ulbek: a hunched snow beast with very long arms.
        FighterDef f;
        f.stem = "ulbek";
        f.display = "ULBEK";
        f.frameW = 153;
        f.b = human(92);
        f.b.headR = 0.072 * f.b.F;
        f.b.chestR = 0.13 * f.b.F;
        f.b.waistR = 0.1 * f.b.F;
        f.b.upperArm = 0.29 * f.b.F;
        f.b.foreArm = 0.27 * f.b.F;
        f.b.upperArmR = 0.058 * f.b.F;
        f.b.foreArmR = 0.05 * f.b.F;
        f.b.handR = 0.06 * f.b.F;
        f.b.thigh = 0.23 * f.b.F;
        f.b.shin = 0.22 * f.b.F;
        f.b.thighR = 0.068 * f.b.F;
        f.b.shinR = 0.055 * f.b.F;
        f.b.footLen = 0.14 * f.b.F;
        f.b.footR = 0.034 * f.b.F;
        f.b.hunch = 0.32;
        f.look = {hex(0x7486a8), hex(0xeef2f8), hex(0xeef2f8), hex(0xdde4ee), hex(0x9aa8c0),
                  hex(0x7486a8), hex(0x7486a8), hex(0x9ad8ff), hex(0x0c1830), Hair::Yeti};
        f.look.sleeves = f.look.longSleeves = true;
        f.look.furry = true;
        f.look.cardColour = 0x4a6a9a;
        r.push_back(f);
    }
    {  // Wobba: a huge masked wrestler in pink and yellow.
        FighterDef f;
        f.stem = "wobba";
        f.display = "WOBBA";
        f.frameW = 150;
        f.b = human(116);
        f.b.chestR = 0.135 * f.b.F;
        f.b.waistR = 0.13 * f.b.F;
        f.b.belly = 0.16 * f.b.F;
        f.b.upperArmR = 0.055 * f.b.F;
        f.b.foreArmR = 0.048 * f.b.F;
        f.b.handR = 0.054 * f.b.F;
        f.b.thighR = 0.075 * f.b.F;
        f.b.shinR = 0.056 * f.b.F;
        f.b.upperArm = 0.19 * f.b.F;
        f.b.foreArm = 0.18 * f.b.F;
        f.b.headR = 0.074 * f.b.F;
        f.look = {hex(0xe2a06a), hex(0xe8409a), hex(0xe2a06a), hex(0xe8409a), hex(0xf6cc20),
                  hex(0xf6cc20), hex(0xf6cc20), hex(0xf6cc20), hex(0x201010), Hair::Luchador};
        f.look.bareChest = true;
        f.look.bareThighs = f.look.highBoots = true;
        f.look.cardColour = 0xb02070;
        r.push_back(f);
    }
    {  // Quorran: a silver fighting machine with a glowing visor.
        FighterDef f;
        f.stem = "quorran";
        f.display = "QUORRAN";
        f.frameW = 128;
        f.b = human(100);
        f.b.thigh = 0.27 * f.b.F;
        f.b.shin = 0.27 * f.b.F;
        f.b.chestR = 0.1 * f.b.F;
        f.b.waistR = 0.06 * f.b.F;
        f.b.upperArmR = 0.04 * f.b.F;
        f.b.foreArmR = 0.038 * f.b.F;
        f.b.thighR = 0.046 * f.b.F;
        f.b.shinR = 0.042 * f.b.F;
        f.b.headR = 0.072 * f.b.F;
        f.look = {hex(0xc4ccd6), hex(0x3a4048), hex(0xc4ccd6), hex(0x5a6470), hex(0xff8a20),
                  hex(0x3a4048), hex(0x3a4048), hex(0x40e8ff), hex(0x40e8ff), Hair::Robot};
        f.look.sleeves = f.look.longSleeves = true;
        f.look.robot = true;
        f.look.cardColour = 0x1c5a6a;
        r.push_back(f);
    }
    {  // Ezzrak: a purple-scaled lizard warlord with gold armour and a tail.
        FighterDef f;
        f.stem = "ezzrak";
        f.display = "EZZRAK";
        f.frameW = 115;
        f.b = human(114);
        f.b.chestR = 0.105 * f.b.F;
        f.b.waistR = 0.075 * f.b.F;
        f.b.upperArm = 0.19 * f.b.F;
        f.b.foreArm = 0.18 * f.b.F;
        f.b.upperArmR = 0.04 * f.b.F;
        f.b.foreArmR = 0.035 * f.b.F;
        f.b.thigh = 0.26 * f.b.F;
        f.b.shin = 0.25 * f.b.F;
        f.b.thighR = 0.055 * f.b.F;
        f.b.headR = 0.072 * f.b.F;
        f.b.hunch = 0.12;
        f.look = {hex(0x7a44a8), hex(0xd0304a), hex(0x7a44a8), hex(0x3a2450), hex(0xd8a830),
                  hex(0x7a44a8), hex(0x7a44a8), hex(0xe8dc98), hex(0xffe040), Hair::Lizard};
        f.look.bareChest = true;
        f.look.tail = true;
        f.look.scaly = true;
        f.look.cardColour = 0x4a2070;
        r.push_back(f);
    }

    for (size_t i = 0; i < r.size(); ++i) {
        FighterDef& f = r[i];
        f.hp = pointsOf(static_cast<int>(i));
        f.frameH = static_cast<int>(std::lround(f.b.F * 1.08));
        fitFrames(f);
    }
    return r;
}

}  // namespace

const std::vector<FighterDef>& roster() {
    static const std::vector<FighterDef> r = makeRoster();
    return r;
}

const std::vector<ActionDef>& actions() {
    static const std::vector<ActionDef> a = [] {
        std::vector<ActionDef> out;
        for (const game::assets::FighterAction& f : game::assets::kFighterActions) out.push_back({f.action, f.frames});
        return out;
    }();
    return a;
}

int frameWidth(const FighterDef& f, int action) {
    const std::string name = actions()[action].name;
    if (name == "punch") return f.punchW;
    if (name == "kick") return f.kickW;
    if (name == "sitpunch") return f.sitPunchW;
    if (name == "sitkick") return f.sitKickW;
    return f.frameW;
}

double frameShift(const FighterDef& f, int action) { return (frameWidth(f, action) - f.frameW) / 2.0; }

int totalActionFrames() {
    int n = 0;
    for (const ActionDef& a : actions()) n += a.frames;
    return n;
}

}  // namespace ag
