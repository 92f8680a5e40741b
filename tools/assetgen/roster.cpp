// The roster: combat geometry from the game's roster table, and a build and look of
// its own for each of the twelve.
#include <algorithm>
#include <cmath>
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

// Where a strike of points (left, right) is drawn in a frame w wide: halfway between the Right
// point and the mirror image of the Left one (one picture serves both facings, mirrored for
// the left), so that the fist or foot lies as near both as the width allows; `inside` in
// from the frame's edges.
Vec2 aimFor(Vec2 left, Vec2 right, double w, double inside) {
    return {std::clamp((right.x + (w - left.x)) / 2, inside, w - inside), (right.y + left.y) / 2};
}

// How far the drawn strike lies from the farther of its two points.
double missOf(Vec2 aim, Vec2 left, Vec2 right, double w) {
    return std::max(std::hypot(aim.x - right.x, aim.y - right.y), std::hypot(w - aim.x - left.x, aim.y - left.y));
}

// The frame's width. The body the game gives a fighter is the outline of its frame (the
// frame's width and height, game/fight/body_outline.h), so the width decides both where the
// points lie against the body and how near one picture can bring the fist to both facings'
// points. The standing punch and kick must lie outside the body (a box inside it never
// reaches the other, whose body stops at this one's); of those widths, the one whose standing
// strikes lie nearest their points (within a unit), then whose crouching ones do. One width
// cannot serve every point of every fighter: ezzrak's crouching points lie 40 units further
// out than its standing ones, which its body must not hold.
void chooseFrameWidth(FighterDef& f) {
    const HitPoints& h = f.hp;
    // The widths are judged with every strike's centre 5 % of the height inside the frame (the
    // bodies the fight plays with are those widths); it is drawn as far in as the whole fist or
    // foot needs, toe included, which moves a strike at the frame's edge by a few units.
    const double judged = 0.05 * f.b.F;
    const double fist = std::max(judged, f.b.handR + 1), foot = std::max(judged, 0.6 * f.b.footLen + f.b.footR + 1);
    struct Attack {
        Vec2 left, right;
        double inside;  // where it is drawn
    };
    const Attack punch{h.punchL, h.punchR, fist}, kick{h.kickL, h.kickR, foot},
        sitPunch{h.sitPunchL, h.sitPunchR, fist}, sitKick{h.sitKickL, h.sitKickR, foot};
    const Attack standing[] = {punch, kick}, crouching[] = {sitPunch, sitKick};
    auto worst = [&](const auto& attacks, int w) {
        double miss = 0;
        for (const Attack& a : attacks)
            miss = std::max(miss, missOf(aimFor(a.left, a.right, w, judged), a.left, a.right, w));
        return miss;
    };
    std::vector<int> widths;
    for (int w = static_cast<int>(0.6 * f.b.F); w <= 200; ++w) {
        const game::BodyOutline body = game::bodyOutline(float(w), float(f.frameH), {w / 2.0f, f.frameH / 2.0f});
        bool outside = true;
        for (const Attack& a : standing)
            for (Vec2 p : {a.left, a.right})
                outside = outside && !game::outlineContains(body, {float(p.x), float(p.y)});
        if (outside) widths.push_back(w);
    }
    double nearest = 1e9;
    for (int w : widths) nearest = std::min(nearest, worst(standing, w));
    int best = widths.empty() ? static_cast<int>(f.b.F) : widths.front();
    double bestCrouching = 1e9;
    for (int w : widths)
        if (worst(standing, w) <= nearest + 1 && worst(crouching, w) < bestCrouching - 1e-9)
            best = w, bestCrouching = worst(crouching, w);
    f.frameW = best;
    auto aim = [best](const Attack& a) { return aimFor(a.left, a.right, best, a.inside); };
    f.aimPunch = aim(punch);
    f.aimKick = aim(kick);
    f.aimSitPunch = aim(sitPunch);
    f.aimSitKick = aim(sitKick);
}

std::vector<FighterDef> makeRoster() {
    std::vector<FighterDef> r;

    {  // Yoran: quick, lean, red silk and a black ponytail.
        FighterDef f;
        f.stem = "yoran";
        f.display = "YORAN";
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
        chooseFrameWidth(f);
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

int totalActionFrames() {
    int n = 0;
    for (const ActionDef& a : actions()) n += a.frames;
    return n;
}

}  // namespace ag
