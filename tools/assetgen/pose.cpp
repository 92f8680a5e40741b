// Skeleton solving (two-bone inverse kinematics for the limbs) and the pose of
// every animation frame. Poses are written for a fighter facing right; the
// attack frames are solved so that the striking fist or foot lands on the
// fighter's hit-box point.
#include <algorithm>
#include <cmath>

#include "detmath.h"
#include "fighter.h"

namespace ag {

namespace {

constexpr double kHandOffset = 0.55;  // hand centre beyond the wrist, in hand radii
constexpr double kFootStrike = 0.4;   // striking centre of the foot beyond the ankle, in foot lengths

double legLen(const Build& b) { return b.thigh + b.shin; }
double armLen(const Build& b) { return b.upperArm + b.foreArm; }

// Torso length so that the upright stance is F tall.
double torsoLen(const Build& b) { return b.F - (b.footR + legLen(b) * 0.97) - b.neck - 1.9 * b.headR; }

// Result of ik: joint is the knee or elbow, and end is the ankle or wrist actually reached, which
// may differ from the target.
struct TwoBone {
    Vec2 joint, end;
};

// Places the middle joint of a limb from root towards target; side +1 puts the
// joint on the counter-clockwise side of the root-to-target line.
TwoBone ik(Vec2 root, Vec2 target, double a, double b, int side) {
    Vec2 d = target - root;
    double dist = length(d);
    // A target on top of the root has no direction, so an arbitrary one stands in and avoids a
    // division by zero.
    Vec2 dir = dist > 1e-9 ? d / dist : Vec2{1, 0};
    // Distances the two bones can span, kept just inside both limits so that the triangle never
    // collapses. With bones of 10 and 10, a target 30 away is treated as 19.99 away: the limb
    // points at it, almost straight, and stops short.
    double lo = std::fabs(a - b) + 1e-3, hi = (a + b) * 0.9995;
    dist = dm::clamp(dist, lo, hi);
    // Law of cosines for the angle at the root between the first bone and the target line. Bones
    // of 10 and 10 with a distance of 10 give 0.5, so the first bone turns 60 degrees off the
    // line.
    double cosA = (a * a + dist * dist - b * b) / (2 * a * dist);
    double angle = dm::acos(cosA);
    TwoBone r;
    r.joint = root + rotate(dir, side * angle) * a;
    // Uses the clamped distance, so callers must take the end from here and not assume that the
    // target was reached.
    r.end = root + dir * dist;
    return r;
}

struct TorsoFrame {
    Vec2 axis, perp, neckBase, shN, shF, hipN, hipF;
};

// Derives shoulders and hips from the pelvis and the lean alone. Lean is in radians from the
// vertical, positive towards the right, where the fighter faces: 0 gives axis (0, 1) and perp (1,
// 0), so perp points out of the chest.
TorsoFrame torsoFrame(const Build& b, Vec2 pelvis, double lean) {
    TorsoFrame t;
    double s, c;
    dm::sincos(lean, s, c);
    t.axis = {s, c};
    t.perp = {c, -s};
    t.neckBase = pelvis + t.axis * torsoLen(b);
    Vec2 sh = t.neckBase - t.axis * (b.chestR * 0.55);
    // The near shoulder sits slightly ahead of the spine and the far one further behind it, 0.047
    // F apart in all. The hips are split in the same way, so the two sides do not cover each other
    // exactly.
    t.shN = sh + t.perp * (0.012 * b.F);
    t.shF = sh - t.perp * (0.035 * b.F);
    t.hipN = pelvis + t.perp * (0.015 * b.F);
    t.hipF = pelvis - t.perp * (0.02 * b.F);
    return t;
}

Vec2 footDirection(const Skeleton&, Vec2 knee, Vec2 ankle, bool alongShin, double angle) {
    // On a kicking leg the foot continues the shin, turned by 0.15 radians, and the given angle is
    // ignored; otherwise the angle alone decides, however the leg bends.
    if (alongShin) return rotate(normalize(ankle - knee), 0.15);
    return fromAngle(angle);
}

}  // namespace

// Turns a pose, which holds goals for the hands and ankles, into joint positions. The torso comes
// first because the limbs hang from it, and a foot's direction comes after its leg because it may
// follow the shin. Goals out of reach are not reported; the limb just falls short.
Skeleton solve(const FighterDef& f, const Pose& p) {
    const Build& b = f.b;
    Skeleton s;
    TorsoFrame t = torsoFrame(b, p.pelvis, p.lean);
    s.pelvis = p.pelvis;
    s.axis = t.axis;
    s.perp = t.perp;
    s.axisAngle = p.lean;
    s.neckBase = t.neckBase;
    // A positive tilt nods the head forward, the same sense as the lean, and a negative one throws
    // it back. The minus sign is there because rotate turns counter-clockwise; headAngle flips its
    // sign for the same reason.
    Vec2 headAxis = rotate(t.axis, -p.headTilt);
    s.headC = t.neckBase + headAxis * (b.neck + b.headR * 0.92);
    s.headAngle = -(p.lean + p.headTilt);
    s.shN = t.shN;
    s.shF = t.shF;
    s.hipN = t.hipN;
    s.hipF = t.hipF;

    TwoBone ln = ik(s.hipN, p.nearFoot, b.thigh, b.shin, p.nearKneeSide);
    TwoBone lf = ik(s.hipF, p.farFoot, b.thigh, b.shin, p.farKneeSide);
    s.kneeN = ln.joint;
    s.ankleN = ln.end;
    s.kneeF = lf.joint;
    s.ankleF = lf.end;
    s.footDirN = footDirection(s, s.kneeN, s.ankleN, p.nearFootAlongShin, p.nearFootAngle);
    s.footDirF = footDirection(s, s.kneeF, s.ankleF, false, p.farFootAngle);
    // The ankle divides the foot: 0.72 of its length lies ahead and 0.28 behind, together one foot
    // length.
    s.toeN = s.ankleN + s.footDirN * (0.72 * b.footLen);
    s.heelN = s.ankleN - s.footDirN * (0.28 * b.footLen);
    s.toeF = s.ankleF + s.footDirF * (0.72 * b.footLen);
    s.heelF = s.ankleF - s.footDirF * (0.28 * b.footLen);

    // The pose names the hand's centre, but ik places the wrist, so the goal is first pulled back
    // along the shoulder-to-hand line. The hand is then put along the forearm, so with a bent
    // elbow it lands a little off the goal; reachFor corrects that for blows.
    auto arm = [&](Vec2 sh, Vec2 hand, int side, Vec2& elbow, Vec2& wrist, Vec2& handOut) {
        Vec2 dir = normalize(hand - sh);
        Vec2 wristTarget = hand - dir * (b.handR * kHandOffset);
        TwoBone a = ik(sh, wristTarget, b.upperArm, b.foreArm, side);
        elbow = a.joint;
        wrist = a.end;
        handOut = wrist + normalize(wrist - elbow) * (b.handR * kHandOffset);
    };
    arm(s.shN, p.nearHand, p.nearElbowSide, s.elbowN, s.wristN, s.handN);
    arm(s.shF, p.farHand, p.farElbowSide, s.elbowF, s.wristF, s.handF);
    return s;
}

// The near limb does the striking. The result is in the same coordinates as the pose, so it can be
// compared directly with the fighter's aim points.
Vec2 strikePoint(const FighterDef& f, const Skeleton& s, Strike which) {
    if (which == Strike::Fist) return s.handN;
    return s.ankleN + s.footDirN * (kFootStrike * f.b.footLen);
}

// Tells which frames must land a blow, and where. Frames count from 1; on false, out and which are
// left untouched. Keep it in step with the pose functions below: punch, sitpunch and sitkick call
// reachFor for any frame after the first, while this names frame 2 alone.
bool expectedStrike(const FighterDef& f, int action, int frame, Vec2& out, Strike& which) {
    const std::string name = actions()[action].name;
    if (name == "punch" && frame == 2) {
        out = f.aimPunch;
        which = Strike::Fist;
        return true;
    }
    if (name == "kick" && frame >= 2) {
        out = f.aimKick;
        which = Strike::Foot;
        return true;
    }
    if (name == "sitpunch" && frame == 2) {
        out = f.aimSitPunch;
        which = Strike::Fist;
        return true;
    }
    if (name == "sitkick" && frame == 2) {
        out = f.aimSitKick;
        which = Strike::Foot;
        return true;
    }
    return false;
}

namespace {

// Measurements shared by the pose functions, worked out once per pose. Distances are mostly
// fractions of F, so one set of numbers fits fighters of different size. It holds references to
// the definition, which must outlive it. hS is a standing pelvis height with the legs at 0.9 of
// their length, which leaves the knees a little bent.
struct Ctx {
    const FighterDef& f;
    const Build& b;
    double F, cx, a, leg, arm, hS;
    explicit Ctx(const FighterDef& fd)
        : f(fd),
          b(fd.b),
          F(fd.b.F),
          cx(fd.frameW * 0.5),
          a(fd.b.footR),
          leg(legLen(fd.b)),
          arm(armLen(fd.b)),
          hS(fd.b.footR + legLen(fd.b) * 0.9) {}
    // Converts a fraction of F, measured from the middle of the frame, to a pixel column. With a
    // frame 200 wide and F = 150, X(0.1) is 100 + 15 = 115.
    double X(double v) const { return cx + v * F; }
    TorsoFrame torso(const Pose& p) const { return torsoFrame(b, p.pelvis, p.lean); }
    // Fists up: the near one by the chin, the far one leading.
    void guard(Pose& p, double dy = 0) const {
        // Reads the pelvis and lean from the pose, so both must be set before guard is called. It
        // overwrites both hands.
        TorsoFrame t = torso(p);
        p.nearHand = t.shN + Vec2{0.14 * F, 0.01 * F + dy};
        p.farHand = t.shF + Vec2{0.2 * F, 0.045 * F + dy};
    }
    void feet(Pose& p, double nearX, double farX) const {
        // Ankles are placed one foot radius up, so that the drawn soles touch height 0.
        p.nearFoot = {X(nearX), a};
        p.farFoot = {X(farX), a};
    }
};

// Keeps a planted foot within reach of its hip.
void plant(const Ctx& c, Vec2 hip, Vec2& foot) {
    double dy = hip.y - foot.y;
    double reach = c.leg * 0.985;
    // Pythagoras gives how far sideways the foot can be while the leg still reaches. For a leg of
    // 100 the reach is 98.5; with the hip 90 above the ankle, the foot may be about 40 to either
    // side. If the hip is too high, the foot goes straight below it.
    double maxDx = dy < reach ? std::sqrt(reach * reach - dy * dy) : 0.0;
    foot.x = dm::clamp(foot.x, hip.x - maxDx, hip.x + maxDx);
}

// Moves the body until the striking limb reaches the target, then aims the limb
// exactly at it. yLo..yHi bounds the pelvis height.
void reachFor(const Ctx& c, Pose& p, Strike which, Vec2 target, double yLo, double yHi) {
    // Marks the pose as a strike, which also makes poseFor leave it where it is instead of
    // settling it.
    p.strike = which;
    p.strikeTarget = target;
    // Taken before the body moves, so that the feet can be carried along with the pelvis
    // afterwards.
    double nearOff = p.nearFoot.x - p.pelvis.x, farOff = p.farFoot.x - p.pelvis.x;
    // Full length from shoulder or hip to the striking centre, which lies beyond the wrist or
    // ankle.
    double limb = which == Strike::Fist ? c.arm + c.b.handR * kHandOffset : c.leg + c.b.footLen * kFootStrike;
    // The limb ends up between these fractions of its full length: straight
    // enough to read as a blow, never overstretched.
    double reach = limb * 0.95, close = limb * 0.84;
    // The furthest back the pelvis may step; without it a near target could push the body out of
    // the frame.
    double minX = c.cx - 0.22 * c.F;
    for (int iter = 0; iter < 80; ++iter) {
        TorsoFrame t = c.torso(p);
        Vec2 root = which == Strike::Fist ? t.shN : t.hipN;
        Vec2 d = target - root;
        double dist = length(d);
        Vec2 dir = d / dist;
        // Moves the pelvis by 0.8 of what is missing and measures again: with a limb of 100 and a
        // target 105 away, the excess is 10 and the body moves 8. The height is clamped, so some
        // targets may stay out of reach, and the count of 80 ends the loop then.
        if (dist > reach) {
            double excess = dist - reach;
            p.pelvis.x += dir.x * excess * 0.8;
            p.pelvis.y = dm::clamp(p.pelvis.y + dir.y * excess * 0.8, yLo, yHi);
        } else if (dist < close && p.pelvis.x > minX) {
            // Too close to the body for a clear blow: step back.
            p.pelvis.x = std::max(minX, p.pelvis.x - (close - dist) * 0.8);
        } else {
            break;
        }
    }
    // A punch carries both feet along with the body. In a kick the near foot is the weapon and
    // gets its place below, so just the standing foot follows.
    if (which == Strike::Fist) {
        p.nearFoot.x = p.pelvis.x + nearOff;
        p.farFoot.x = p.pelvis.x + farOff;
    } else {
        p.farFoot.x = p.pelvis.x + farOff;
    }
    // The pelvis has moved, so the hips are worked out afresh before the feet are limited to what
    // the legs can reach.
    TorsoFrame t = c.torso(p);
    if (which == Strike::Fist) {
        plant(c, t.hipN, p.nearFoot);
        plant(c, t.hipF, p.farFoot);
    } else {
        plant(c, t.hipF, p.farFoot);
    }
    // Aim: the hand or foot centre sits a little beyond the wrist or ankle, so
    // correct the aim point by what the solved skeleton misses.
    Vec2 aim = target;
    // Each round adds the remaining miss to the aim point: if the target is at 100 and the fist
    // lands at 97, the next aim is 103. The pelvis stays fixed from here on, so t remains valid
    // throughout.
    for (int iter = 0; iter < 6; ++iter) {
        if (which == Strike::Fist) p.nearHand = aim;
        else {
            Vec2 dir = normalize(aim - t.hipN);
            // The leg solver wants an ankle, so the goal is drawn back by the distance between the
            // ankle and the striking centre.
            p.nearFoot = aim - dir * (c.b.footLen * kFootStrike);
            p.nearFootAlongShin = true;
        }
        Skeleton s = solve(c.f, p);
        Vec2 got = strikePoint(c.f, s, which);
        aim = aim + (target - got);
    }
}

// Extent of the drawn figure, approximately: the points of the skeleton with
// the thickness of what is drawn around them.
Bounds extent(const Ctx& c, const Pose& p) {
    Skeleton s = solve(c.f, p);
    const Build& b = c.b;
    struct PR {
        Vec2 p;
        double r;
    };
    std::vector<PR> pts = {{s.pelvis, b.waistR},    {s.neckBase, b.chestR * 0.8}, {s.headC, b.headR * 1.15},
                           {s.handN, b.handR},      {s.handF, b.handR},           {s.elbowN, b.upperArmR},
                           {s.elbowF, b.upperArmR}, {s.kneeN, b.thighR},          {s.kneeF, b.thighR},
                           {s.ankleN, b.footR},     {s.ankleF, b.footR},          {s.toeN, b.footR * 0.8},
                           {s.toeF, b.footR * 0.8}, {s.heelN, b.footR},           {s.heelF, b.footR},
                           {s.shN, b.upperArmR},    {s.shF, b.upperArmR}};
    // The glow counts as part of the figure only when there is one; glowAt has no meaning while
    // glowR is 0.
    if (p.glowR > 0) pts.push_back({p.glowAt, p.glowR});
    // Starts inside out, so that the first point replaces all four limits.
    Bounds r{1e9, 1e9, -1e9, -1e9};
    for (const PR& q : pts) {
        r.x0 = std::min(r.x0, q.p.x - q.r);
        r.x1 = std::max(r.x1, q.p.x + q.r);
        r.y0 = std::min(r.y0, q.p.y - q.r);
        r.y1 = std::max(r.y1, q.p.y + q.r);
    }
    return r;
}

// Moves every goal by the same amount, so the solved figure keeps its shape. strikeTarget is not
// moved, which fits because settle, the one caller, runs only on poses without a strike.
void shift(Pose& p, Vec2 d) {
    p.pelvis += d;
    p.nearFoot += d;
    p.farFoot += d;
    p.nearHand += d;
    p.farHand += d;
    p.glowAt += d;
}

// Puts the lowest point of the figure on the ground and keeps it in the frame.
void settle(const Ctx& c, Pose& p) {
    Bounds e = extent(c, p);
    double dx = 0;
    // Keeps one pixel free at the side: a left edge at -3 moves the figure right by 4. The left
    // side is tested first, so a figure too wide for the frame is fitted there and may run over on
    // the right.
    if (e.x0 < 1) dx = 1 - e.x0;
    else if (e.x1 > c.f.frameW - 1) dx = (c.f.frameW - 1) - e.x1;
    // Raising by -e.y0 puts the lowest point at 0 even for airborne poses, so heights in the pose
    // functions matter only relative to each other.
    shift(p, {dx, -e.y0});
}

Pose idle(const Ctx& c, int k) {
    const double bob[3] = {0, 0.012, 0.006};
    Pose p;
    // The bob lowers the pelvis while the feet stay put, so the knees bend. The hands sink with
    // the shoulders and by half the bob again: with F = 150, frame 2 drops the pelvis by 1.8 and
    // the hands by 2.7.
    p.pelvis = {c.X(-0.01), c.hS - bob[k - 1] * c.F};
    p.lean = c.b.hunch + 0.08;
    p.headTilt = -0.04;
    c.feet(p, 0.15, -0.16);
    c.guard(p, -bob[k - 1] * c.F * 0.5);
    p.flow = 0.1 * k;
    return p;
}

Pose walk(const Ctx& c, int k) {
    // Five frames make one full cycle, 72 degrees apart, so a sixth would repeat the first and the
    // loop closes without a doubled frame.
    double phi = dm::kTwoPi * (k - 1) / 5.0;
    double s = dm::sin(phi), co = dm::cos(phi);
    Pose p;
    // The pelvis is lowest when the feet are furthest apart and highest as they pass, since the
    // cosine is then near zero.
    p.pelvis = {c.X(0), c.hS + 0.01 * c.F - 0.02 * c.F * std::fabs(co)};
    p.lean = c.b.hunch + 0.1;
    // The feet swing in opposite directions, and each lifts during its half of the cycle: the far
    // foot in frames 2 and 3, the near one in 4 and 5. In frame 1 both are down.
    p.nearFoot = {c.X(0.05 + 0.12 * co), c.a + 0.05 * c.F * std::max(0.0, -s)};
    p.farFoot = {c.X(-0.06 - 0.12 * co), c.a + 0.05 * c.F * std::max(0.0, s)};
    c.guard(p, 0.01 * c.F * co);
    p.flow = 0.3 + 0.12 * s;
    return p;
}

Pose punch(const Ctx& c, int k) {
    Pose p;
    Vec2 target = c.f.aimPunch;
    p.face = Face::Shout;
    if (k == 1) {
        p.pelvis = {c.X(0.03), c.hS - 0.01 * c.F};
        p.lean = c.b.hunch + 0.14;
        c.feet(p, 0.18, -0.16);
        c.guard(p);
        TorsoFrame t = c.torso(p);
        // The wind-up stops halfway between shoulder and target. It is not a strike, so poseFor
        // settles this frame like an ordinary one.
        p.nearHand = t.shN + (target - t.shN) * 0.5;
        p.flow = 0.2;
        return p;
    }
    p.pelvis = {c.X(0.05), c.hS - 0.02 * c.F};
    p.lean = c.b.hunch + 0.22;
    p.headTilt = -0.1;
    c.feet(p, 0.25, -0.14);
    TorsoFrame t = c.torso(p);
    p.farHand = t.shF + Vec2{0.08 * c.F, 0.08 * c.F};
    p.flow = 0.4;
    // The pelvis may drop to 0.55 of the leg length to meet a low target, but not rise above 0.97,
    // where the legs would be almost straight.
    reachFor(c, p, Strike::Fist, target, c.a + c.leg * 0.55, c.a + c.leg * 0.97);
    // reachFor has moved the body, so the far hand is placed again from the new shoulder;
    // otherwise it would stay behind at the old spot.
    t = c.torso(p);
    p.farHand = t.shF + Vec2{0.08 * c.F, 0.08 * c.F};
    return p;
}

Pose kick(const Ctx& c, int k) {
    Pose p;
    Vec2 target = c.f.aimKick;
    if (k == 1) {
        p.pelvis = {c.X(-0.03), c.a + c.leg * 0.95};
        p.lean = c.b.hunch - 0.12;
        p.farFoot = {c.X(-0.05), c.a};
        TorsoFrame t = c.torso(p);
        // Knee raised before the kick: the foot hangs 0.16 F below the hip and slightly ahead of
        // it.
        p.nearFoot = t.hipN + Vec2{0.1 * c.F, -0.16 * c.F};
        p.nearFootAngle = -0.6;
        c.guard(p);
        p.flow = 0.2;
        return p;
    }
    p.face = k == 2 ? Face::Shout : Face::Fierce;
    p.pelvis = {c.X(0.0), c.a + c.leg * 0.96};
    p.lean = c.b.hunch - (k == 2 ? 0.3 : 0.22);
    p.farFoot = {c.X(-0.06), c.a};
    p.nearFoot = {c.X(0.3), c.a + c.leg * 0.5};
    p.flow = 0.45;
    // Frames from 2 on hit the same target and differ in face, lean and near hand. The narrow
    // height range keeps the standing leg nearly straight, so the kick reaches by moving the body
    // sideways.
    reachFor(c, p, Strike::Foot, target, c.a + c.leg * 0.9, c.a + c.leg * 0.98);
    // Both hands are set after reachFor, because they hang from shoulders that it moves.
    TorsoFrame t = c.torso(p);
    p.farHand = t.shF + Vec2{0.16 * c.F, 0.08 * c.F};
    p.nearHand = t.shN + Vec2{-0.07 * c.F, k == 2 ? -0.1 * c.F : -0.05 * c.F};
    return p;
}

// Common start for the low poses. depth is the pelvis height above the ankles as a fraction of the
// leg: with a leg of 100, 0.47 puts it 47 up, so smaller means lower. Callers may replace the feet
// and hands afterwards.
Pose crouchBase(const Ctx& c, double depth, double leanExtra, double x = -0.02) {
    Pose p;
    p.pelvis = {c.X(x), c.a + c.leg * depth};
    p.lean = c.b.hunch + leanExtra;
    c.feet(p, 0.19, -0.19);
    c.guard(p, -0.02 * c.F);
    p.flow = 0.15;
    return p;
}

Pose sit(const Ctx& c, int k) {
    if (k == 1) {
        // The first frame is a halfway stage at 0.66, with the feet closer together; the next goes
        // down to 0.47.
        Pose p = crouchBase(c, 0.66, 0.2, -0.01);
        c.feet(p, 0.17, -0.17);
        c.guard(p);
        return p;
    }
    return crouchBase(c, 0.47, 0.28);
}

Pose sitpunch(const Ctx& c, int k) {
    Vec2 target = c.f.aimSitPunch;
    Pose p = crouchBase(c, k == 1 ? 0.47 : 0.5, 0.3, k == 1 ? -0.02 : 0.02);
    p.face = Face::Shout;
    if (k == 1) {
        TorsoFrame t = c.torso(p);
        p.nearHand = t.shN + (target - t.shN) * 0.5;
        return p;
    }
    c.feet(p, 0.22, -0.16);
    // Ties the feet to the pelvis instead of the frame's middle. reachFor keeps these offsets, so
    // the stance keeps its width wherever the body moves, as far as the legs reach.
    p.nearFoot.x = p.pelvis.x + 0.2 * c.F;
    p.farFoot.x = p.pelvis.x - 0.18 * c.F;
    reachFor(c, p, Strike::Fist, target, c.a + c.leg * 0.42, c.a + c.leg * 0.78);
    TorsoFrame t = c.torso(p);
    p.farHand = t.shF + Vec2{0.1 * c.F, 0.08 * c.F};
    return p;
}

Pose sitkick(const Ctx& c, int k) {
    Vec2 target = c.f.aimSitKick;
    Pose p;
    p.pelvis = {c.X(-0.04), c.a + c.leg * (k == 1 ? 0.48 : 0.5)};
    p.lean = c.b.hunch - (k == 1 ? 0.05 : 0.15);
    p.farFoot = {c.X(-0.08), c.a};
    p.flow = 0.3;
    if (k == 1) {
        TorsoFrame t = c.torso(p);
        p.nearFoot = t.hipN + Vec2{0.25 * c.F, -0.12 * c.F};
        p.nearFootAngle = 0.2;
        p.farHand = {p.pelvis.x - 0.16 * c.F, c.b.handR};
        c.guard(p);
        // guard sets both hands, so the far one has to be put back on the ground afterwards. A
        // height of one hand radius makes it rest there as a support.
        p.farHand = {p.pelvis.x - 0.16 * c.F, c.b.handR};
        return p;
    }
    p.face = Face::Shout;
    p.nearFoot = {c.X(0.3), c.a + 0.1 * c.F};
    // The range reaches down to 0.4 of the leg length so the body can stay low; the supporting
    // hand is placed after it, from the final pelvis position.
    reachFor(c, p, Strike::Foot, target, c.a + c.leg * 0.4, c.a + c.leg * 0.8);
    TorsoFrame t = c.torso(p);
    p.nearHand = t.shN + Vec2{0.1 * c.F, 0.06 * c.F};
    p.farHand = {p.pelvis.x - 0.17 * c.F, c.b.handR};
    return p;
}

Pose blockhigh(const Ctx& c, int k) {
    Pose p;
    p.pelvis = {c.X(k == 1 ? -0.02 : -0.04), c.hS - (k == 1 ? 0.0 : 0.01 * c.F)};
    p.lean = c.b.hunch - (k == 1 ? 0.02 : 0.08);
    p.headTilt = 0.12;
    c.feet(p, 0.14, -0.17);
    TorsoFrame t = c.torso(p);
    p.nearHand = t.shN + Vec2{0.13 * c.F, 0.16 * c.F};
    p.farHand = t.shF + Vec2{0.17 * c.F, 0.13 * c.F};
    p.flow = -0.1;
    return p;
}

Pose blocklow(const Ctx& c, int k) {
    Pose p = crouchBase(c, k == 1 ? 0.5 : 0.46, 0.3);
    // Hands are placed from the pelvis rather than the shoulders, which keeps the guard in front
    // of the hips however far the torso leans.
    p.nearHand = {p.pelvis.x + (k == 1 ? 0.2 : 0.23) * c.F, p.pelvis.y + 0.04 * c.F};
    p.farHand = {p.pelvis.x + (k == 1 ? 0.22 : 0.25) * c.F, p.pelvis.y + 0.11 * c.F};
    return p;
}

Pose punchhit(const Ctx& c, int k) {
    Pose p;
    p.face = Face::Pain;
    p.pelvis = {c.X(k == 1 ? -0.04 : -0.06), c.hS};
    // Leaning back while the head tilts back as well makes the blow read as one to the head; the
    // second frame carries both further.
    p.lean = c.b.hunch - (k == 1 ? 0.22 : 0.32);
    p.headTilt = k == 1 ? -0.35 : -0.42;
    c.feet(p, 0.14, -0.2);
    TorsoFrame t = c.torso(p);
    if (k == 1) {
        p.nearHand = t.shN + Vec2{0.12 * c.F, -0.02 * c.F};
        p.farHand = t.shF + Vec2{0.05 * c.F, 0.12 * c.F};
    } else {
        p.nearHand = t.shN + Vec2{0.15 * c.F, 0.08 * c.F};
        p.farHand = t.shF + Vec2{-0.05 * c.F, 0.14 * c.F};
    }
    p.flow = -0.35;
    return p;
}

Pose kickhit(const Ctx& c, int k) {
    Pose p;
    p.face = Face::Pain;
    p.pelvis = {c.X(k == 1 ? -0.05 : -0.07), c.hS - (k == 1 ? 0.02 : 0.04) * c.F};
    p.lean = c.b.hunch + (k == 1 ? 0.5 : 0.65);
    p.headTilt = 0.15;
    c.feet(p, 0.1, -0.2);
    TorsoFrame t = c.torso(p);
    // A point on the front of the body: up the torso, then outwards past the waist. Using axis and
    // perp keeps it on the belly as the body bends, so the hands clutch the same place in both
    // frames.
    Vec2 belly = p.pelvis + t.axis * (0.14 * c.F) + t.perp * (c.b.waistR + 0.02 * c.F);
    p.nearHand = belly + Vec2{0.02 * c.F, 0};
    p.farHand = belly + Vec2{0, 0.05 * c.F};
    p.flow = -0.5;
    return p;
}

Pose sithit(const Ctx& c, int k) {
    // The crouch keeps its depth while the lean turns backwards; both hands are then replaced,
    // since crouchBase had set a guard.
    Pose p = crouchBase(c, 0.5, k == 1 ? -0.1 : -0.22, k == 1 ? -0.04 : -0.06);
    p.face = Face::Pain;
    p.headTilt = k == 1 ? -0.3 : -0.35;
    TorsoFrame t = c.torso(p);
    p.nearHand = t.shN + Vec2{0.1 * c.F, 0.1 * c.F};
    p.farHand = t.shF + Vec2{0.02 * c.F, 0.14 * c.F};
    p.flow = -0.4;
    return p;
}

// Lying on the back, knees up.
Pose lying(const Ctx& c, double armsOut) {
    Pose p;
    p.face = Face::Dazed;
    // Right of the middle, because the body stretches out to the left from here.
    p.pelvis = {c.X(0.12), c.b.waistR + 0.01 * c.F};
    // About 86 degrees backwards, so the torso lies almost flat with the head to the left.
    p.lean = -1.5;
    // The feet stand on the ground nearer to the hips than the legs are long, which pushes the
    // knees up.
    p.nearFoot = {p.pelvis.x + 0.32 * c.F, c.a};
    p.farFoot = {p.pelvis.x + 0.38 * c.F, c.a};
    TorsoFrame t = c.torso(p);
    // armsOut lifts the near hand by up to 0.05 F: powerhit passes 1, and lost passes 0 to leave
    // it on the ground.
    p.nearHand = {t.shN.x - 0.17 * c.F, c.b.handR + armsOut * 0.05 * c.F};
    p.farHand = {t.shF.x + 0.14 * c.F, c.b.handR + 0.03 * c.F};
    p.flow = -1.0;
    return p;
}

Pose powerhit(const Ctx& c, int k) {
    Pose p;
    p.face = Face::Pain;
    switch (k) {
        case 1: {
            p.pelvis = {c.X(-0.03), c.hS + 0.01 * c.F};
            p.lean = -0.45;
            p.headTilt = -0.3;
            p.nearFoot = {c.X(0.1), c.a + 0.04 * c.F};
            p.farFoot = {c.X(-0.16), c.a};
            TorsoFrame t = c.torso(p);
            p.nearHand = t.shN + Vec2{0.2 * c.F, 0.05 * c.F};
            p.farHand = t.shF + Vec2{0.16 * c.F, 0.14 * c.F};
            p.flow = -0.6;
            break;
        }
        case 2: {
            // Thrown off the feet, leaning back by about 60 degrees. settle later brings the
            // lowest point down to the frame's edge.
            p.pelvis = {c.X(0.05), 0.34 * c.F};
            p.lean = -1.05;
            p.headTilt = -0.2;
            p.nearFoot = {p.pelvis.x + 0.3 * c.F, 0.2 * c.F};
            p.farFoot = {p.pelvis.x + 0.26 * c.F, 0.12 * c.F};
            TorsoFrame t = c.torso(p);
            p.nearHand = t.shN + Vec2{0.22 * c.F, 0.12 * c.F};
            p.farHand = t.shF + Vec2{0.18 * c.F, 0.2 * c.F};
            p.flow = -0.9;
            break;
        }
        case 3:
            p = lying(c, 1.0);
            // lying returns a whole new pose with a dazed face, so the pained one has to be set
            // again after the call.
            p.face = Face::Pain;
            break;
        default: {
            // Getting up: near foot planted ahead, far leg stretched out behind with its toes
            // turned backwards, far hand on the ground.
            p.pelvis = {c.X(0.0), c.a + 0.28 * c.F};
            p.lean = c.b.hunch + 0.35;
            p.headTilt = -0.05;
            p.nearFoot = {p.pelvis.x + 0.18 * c.F, c.a};
            p.farFoot = {p.pelvis.x - 0.3 * c.F, c.a + 0.01 * c.F};
            p.farFootAngle = dm::kPi;
            p.nearHand = {p.pelvis.x + 0.17 * c.F, p.pelvis.y + 0.04 * c.F};
            p.farHand = {p.pelvis.x + 0.24 * c.F, c.b.handR};
            p.flow = -0.2;
            break;
        }
    }
    return p;
}

Pose jump(const Ctx& c, int k) {
    Pose p;
    switch (k) {
        case 1:
        case 5: {
            // Take-off and landing share one crouch. They differ in the arms, swung back for the
            // take-off and in a guard for the landing.
            p.pelvis = {c.X(-0.01), c.a + c.leg * (k == 1 ? 0.6 : 0.62)};
            p.lean = c.b.hunch + 0.35;
            c.feet(p, 0.12, -0.12);
            TorsoFrame t = c.torso(p);
            if (k == 1) {
                p.nearHand = t.shN + Vec2{-0.12 * c.F, -0.12 * c.F};
                p.farHand = t.shF + Vec2{-0.1 * c.F, -0.15 * c.F};
            } else {
                c.guard(p, -0.03 * c.F);
            }
            p.flow = k == 1 ? 0.1 : 0.6;
            break;
        }
        case 2: {
            p.nearFoot = {c.X(0.03), c.a + 0.05 * c.F};
            p.farFoot = {c.X(-0.05), c.a + 0.04 * c.F};
            p.nearFootAngle = -1.0;
            p.farFootAngle = -1.1;
            // Measured from the raised near foot, so the legs are almost fully stretched as the
            // body leaves the ground.
            p.pelvis = {c.X(0.01), c.a + 0.05 * c.F + c.leg * 0.95};
            p.lean = c.b.hunch - 0.02;
            TorsoFrame t = c.torso(p);
            p.nearHand = t.shN + Vec2{0.14 * c.F, 0.12 * c.F};
            p.farHand = t.shF + Vec2{0.1 * c.F, 0.15 * c.F};
            p.face = Face::Shout;
            p.flow = -0.6;
            break;
        }
        case 3: {
            p.pelvis = {c.X(0), 0.3 * c.F};
            p.lean = c.b.hunch + 0.35;
            // Tucked at the top of the jump: the feet are drawn up to about 0.2 F below the
            // pelvis. settle still puts them on the frame's bottom edge, so the height of the jump
            // is not part of the picture.
            p.nearFoot = {p.pelvis.x + 0.06 * c.F, p.pelvis.y - 0.2 * c.F};
            p.farFoot = {p.pelvis.x, p.pelvis.y - 0.22 * c.F};
            p.nearFootAngle = p.farFootAngle = -0.5;
            p.nearHand = {p.pelvis.x + 0.2 * c.F, p.pelvis.y + 0.08 * c.F};
            p.farHand = {p.pelvis.x + 0.17 * c.F, p.pelvis.y + 0.1 * c.F};
            p.flow = -0.8;
            break;
        }
        default: {
            p.pelvis = {c.X(0), 0.42 * c.F};
            p.lean = c.b.hunch + 0.1;
            p.nearFoot = {p.pelvis.x + 0.18 * c.F, p.pelvis.y - 0.3 * c.F};
            p.farFoot = {p.pelvis.x - 0.15 * c.F, p.pelvis.y - 0.32 * c.F};
            p.nearFootAngle = -0.3;
            p.farFootAngle = -0.6;
            c.guard(p);
            p.flow = -0.3;
            break;
        }
    }
    return p;
}

Pose power(const Ctx& c, int k) {
    Pose p;
    p.face = k >= 2 && k <= 5 ? Face::Shout : Face::Fierce;
    // Three stages: frames 1 to 3 gather the energy behind the hip, 4 and 5 push it forward, and
    // later frames return to a guard.
    if (k <= 3) {
        p.pelvis = {c.X(k == 3 ? -0.06 : -0.04), c.a + c.leg * 0.82};
        p.lean = c.b.hunch - (k == 3 ? 0.14 : 0.08);
        c.feet(p, 0.16, -0.2);
        p.nearHand = {p.pelvis.x - 0.12 * c.F, p.pelvis.y + 0.1 * c.F};
        p.farHand = {p.pelvis.x - 0.15 * c.F, p.pelvis.y + 0.14 * c.F};
        p.openHands = k >= 2;
        // The glow appears in frame 2 and grows up to frame 5, with radii of 0.045, 0.07, 0.08 and
        // 0.11 F. Here it sits midway between the hands.
        if (k >= 2) {
            p.glowR = (k == 2 ? 0.045 : 0.07) * c.F;
            p.glowAt = (p.nearHand + p.farHand) * 0.5;
        }
        p.flow = 0.1;
    } else if (k <= 5) {
        p.pelvis = {c.X(k == 4 ? 0.0 : 0.04), c.a + c.leg * (k == 4 ? 0.84 : 0.82)};
        p.lean = c.b.hunch + (k == 4 ? 0.08 : 0.18);
        c.feet(p, 0.2, -0.18);
        p.nearFoot.x = p.pelvis.x + 0.22 * c.F;
        p.farFoot.x = p.pelvis.x - 0.2 * c.F;
        TorsoFrame t = c.torso(p);
        if (k == 4) {
            p.nearHand = t.shN + Vec2{0.2 * c.F, -0.02 * c.F};
            p.farHand = t.shF + Vec2{0.22 * c.F, 0.02 * c.F};
            p.glowR = 0.08 * c.F;
        } else {
            // Nine tenths of the arm's length, so the arms look extended without being locked
            // straight.
            p.nearHand = t.shN + Vec2{c.arm * 0.9, -0.02 * c.F};
            p.farHand = t.shF + Vec2{c.arm * 0.9 + 0.03 * c.F, 0.02 * c.F};
            p.glowR = 0.11 * c.F;
        }
        p.openHands = true;
        Vec2 mid = (p.nearHand + p.farHand) * 0.5;
        // Ahead of the hands by a hand radius and 0.6 of its own radius, so it overlaps them a
        // little instead of floating free.
        p.glowAt = mid + Vec2{c.b.handR + p.glowR * 0.6, 0};
        // Keeps the glow one pixel inside the right edge: a frame 200 wide and a radius of 16
        // limit the centre to 183. settle counts the glow too, so without this a large one would
        // push the whole fighter back.
        p.glowAt.x = std::min(p.glowAt.x, c.f.frameW - p.glowR - 1.0);
        p.flow = 0.5;
    } else {
        p.pelvis = {c.X(0.01), c.hS};
        p.lean = c.b.hunch + 0.1;
        c.feet(p, 0.16, -0.16);
        c.guard(p);
        TorsoFrame t = c.torso(p);
        // Replaces the near hand that guard has just set, leaving that arm still partly forward.
        p.nearHand = t.shN + Vec2{0.17 * c.F, 0.0};
        p.flow = 0.3;
    }
    return p;
}

Pose won(const Ctx& c, int k) {
    Pose p;
    p.face = k == 1 ? Face::Calm : Face::Happy;
    p.pelvis = {c.X(0), c.a + c.leg * 0.96};
    p.lean = c.b.hunch - (k == 4 ? 0.08 : 0.0);
    p.headTilt = k == 4 ? -0.12 : 0.0;
    c.feet(p, 0.08, -0.08);
    TorsoFrame t = c.torso(p);
    // Hands down, then the near fist raised, then both, then both at the hips. The feet do not
    // change, so the frames read as one continuous gesture.
    switch (k) {
        case 1:
            p.nearHand = {t.shN.x + 0.03 * c.F, p.pelvis.y - 0.02 * c.F};
            p.farHand = {t.shF.x - 0.03 * c.F, p.pelvis.y};
            break;
        case 2:
            p.nearHand = t.shN + Vec2{0.06 * c.F, 0.2 * c.F};
            p.farHand = {p.pelvis.x - 0.1 * c.F, p.pelvis.y + 0.04 * c.F};
            break;
        case 3:
            p.nearHand = t.shN + Vec2{0.05 * c.F, 0.19 * c.F};
            p.farHand = t.shF + Vec2{-0.03 * c.F, 0.19 * c.F};
            break;
        default:
            p.nearHand = {p.pelvis.x + 0.09 * c.F, p.pelvis.y + 0.06 * c.F};
            p.farHand = {p.pelvis.x - 0.1 * c.F, p.pelvis.y + 0.06 * c.F};
            break;
    }
    p.flow = 0.1 * k;
    return p;
}

Pose lost(const Ctx& c, int k) {
    if (k == 2) return lying(c, 0.0);
    Pose p;
    p.face = Face::Dazed;
    p.pelvis = {c.X(0), c.a + 0.24 * c.F};
    p.lean = c.b.hunch + 0.45;
    p.headTilt = 0.4;
    // On the knees: both feet lie behind the pelvis with the toes pointing backwards, and the
    // hands rest on the ground in front.
    p.nearFoot = {p.pelvis.x - 0.25 * c.F, c.a};
    p.farFoot = {p.pelvis.x - 0.28 * c.F, c.a};
    p.nearFootAngle = p.farFootAngle = dm::kPi;
    p.nearHand = {p.pelvis.x + 0.22 * c.F, c.b.handR};
    p.farHand = {p.pelvis.x + 0.18 * c.F, c.b.handR};
    p.flow = -0.2;
    return p;
}

}  // namespace

// Picks the pose function by the action's name; a name not listed falls through to won. Frames
// count from 1 and must lie within the action's range, since idle, for one, indexes a table of
// three with frame - 1.
Pose poseFor(const FighterDef& f, int action, int frame) {
    Ctx c(f);
    const std::string name = actions()[action].name;
    Pose p;
    if (name == "idle") p = idle(c, frame);
    else if (name == "walk") p = walk(c, frame);
    else if (name == "power") p = power(c, frame);
    else if (name == "kick") p = kick(c, frame);
    else if (name == "punch") p = punch(c, frame);
    else if (name == "jump") p = jump(c, frame);
    else if (name == "sit") p = sit(c, frame);
    else if (name == "sitpunch") p = sitpunch(c, frame);
    else if (name == "sitkick") p = sitkick(c, frame);
    else if (name == "blocklow") p = blocklow(c, frame);
    else if (name == "blockhigh") p = blockhigh(c, frame);
    else if (name == "powerhit") p = powerhit(c, frame);
    else if (name == "kickhit") p = kickhit(c, frame);
    else if (name == "punchhit") p = punchhit(c, frame);
    else if (name == "sithit") p = sithit(c, frame);
    else if (name == "lost") p = lost(c, frame);
    else p = won(c, frame);
    // Striking frames are fixed by their target; every other frame stands on the
    // frame's bottom edge.
    if (p.strike == Strike::None) settle(c, p);
    return p;
}

}  // namespace ag
