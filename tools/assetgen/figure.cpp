// Drawing a posed fighter: limbs as shaded capsules, torso, head and headgear,
// each fighter's own clothing and features, drawn back to front.
#include <algorithm>
#include <cmath>

#include "detmath.h"
#include "fighter.h"
#include "rng.h"

namespace ag {

namespace {

// Paints one posed fighter into an image. renderFrame gets the pose, solves its skeleton and sets
// up the view; drawFighter then runs the parts of a Painter in a fixed order, and since each part
// covers what is already there, that order is the depth order. Build supplies the sizes and Look
// the colours and features, with tests on the stem adding details for single fighters. Lengths are
// mostly fractions of the standing height F, the head radius R or a limb's own radius, so the same
// code fits large and small builds.
const Rgba kInk = hex(0x17121a);
constexpr double kFar = 0.72;  // the far limbs are in shadow

// Holds references to everything it is given, so it must not outlive the arguments of drawFighter.
// Shapes are given in frame pixels with y up and go through the view when painted; only glow takes
// picture pixels, so its callers convert the centre and the radius themselves.
struct Painter {
    Image& img;
    const View& view;
    const FighterDef& f;
    const Pose& pose;
    const Skeleton& s;
    double ow;  // outline width in pixels
    double R;   // head radius

    // The outline grows more slowly than the picture: at scale 1 it is 0.9 pixels wide, at scale 4
    // it is 0.9 * 3.03 = 2.7 instead of 3.6. dm::pow keeps the width identical on every machine.
    Painter(Image& i, const View& v, const FighterDef& fd, const Pose& p, const Skeleton& sk)
        : img(i), view(v), f(fd), pose(p), s(sk), ow(0.9 * dm::pow(v.s, 0.8)), R(fd.b.headR) {}

    // Head-local point: x forwards, y up, in head radii.
    Vec2 H(double x, double y) const { return s.headC + rotate(Vec2{x, y} * R, s.headAngle); }

    // An outline width of 0 is how a shape goes without its ink line.
    Style st(Rgba c, double bevel, bool outline = true) const {
        Style k = shaded(c, bevel, outline ? ow : 0, kInk);
        return k;
    }
    void draw(const ShapePtr& sh, const Style& style) { paint(img, view, sh, style); }
    void fillShape(const ShapePtr& sh, Rgba c, double bevel, bool outline = true) { draw(sh, st(c, bevel, outline)); }
    void flatShape(const ShapePtr& sh, Rgba c) { draw(sh, flat(c)); }

    // Returns an empty function for fighters with neither fur nor scales, so test it before
    // calling it directly, as torso does. Fur wins if both flags are set. The noise seeds are
    // fixed and the pattern is tied to frame coordinates, so a point gets the same shade on every
    // run, while a moving limb slides through the pattern.
    std::function<Rgba(Vec2, Rgba)> texture() const {
        const Look& L = f.look;
        if (L.furry) {
            return [](Vec2 p, Rgba c) {
                double n = fbm(p.x * 0.55, p.y * 0.9, 3, 17);
                return scale(c, 0.82 + 0.32 * n);
            };
        }
        if (L.scaly) {
            return [](Vec2 p, Rgba c) {
                double n = noise2(p.x * 0.8, p.y * 0.8, 5);
                // A hard threshold instead of a blend gives the darker patches sharp edges; the
                // second, coarser noise then varies the shade gently across them.
                double m = n > 0.62 ? 0.8 : 1.0;
                return scale(c, m * (0.94 + 0.1 * noise2(p.x * 0.3, p.y * 0.3, 9)));
            };
        }
        return nullptr;
    }

    // The far limb's colour is darkened before the style is made, so shading and texture both
    // start from the shadowed colour. The bevel follows the thicker end.
    void limb(Vec2 a, Vec2 b, double ra, double rb, Rgba c, bool far, double spec = 0.18) {
        Style k = st(far ? scale(c, kFar) : c, std::max(ra, rb));
        k.specular = spec;
        k.pattern = texture();
        draw(capsule(a, b, ra, rb), k);
    }

    double specFor() const { return f.look.armour || f.look.robot ? 0.55 : 0.16; }

    // Works from the shoulder outwards, so each later piece hides the end of the one before it:
    // the forearm covers the elbow, the band the wrist, and the hand the end of the band.
    void arm(bool far) {
        const Build& b = f.b;
        const Look& L = f.look;
        Vec2 sh = far ? s.shF : s.shN, el = far ? s.elbowF : s.elbowN, wr = far ? s.wristF : s.wristN,
             hand = far ? s.handF : s.handN;
        Rgba upper = L.sleeves ? L.top : L.skin;
        Rgba fore = L.longSleeves ? L.top : L.skin;
        double sp = specFor();
        limb(sh, el, b.upperArmR * 1.05, b.upperArmR * 0.92, upper, far, sp);
        if (L.robot) fillShape(circle(el, b.upperArmR * 0.8), far ? scale(L.hair, kFar) : L.hair, b.upperArmR);
        limb(el, wr, b.foreArmR, b.foreArmR * 0.88, fore, far, sp);
        // Cuffs and bracers.
        Vec2 fd = normalize(wr - el);
        if (f.stem == "iruun" || f.stem == "wobba" || f.stem == "nivrek" || f.stem == "yoran") {
            Rgba band = f.stem == "yoran" ? L.gloves : (f.stem == "nivrek" ? L.belt : L.accent);
            // The choice above leaves iruun with the accent colour; this replaces it with the
            // belt's. The band is also longer, 45% of the forearm against 22% for the others.
            if (f.stem == "iruun") band = L.belt;
            double len = f.stem == "iruun" ? 0.45 : 0.22;
            Style k = st(far ? scale(band, kFar) : band, b.foreArmR);
            k.specular = 0.4;
            // Runs back from the wrist, and its radius is larger than the forearm's, so that the
            // band wraps the arm instead of vanishing inside it.
            draw(capsule(wr - fd * (b.foreArm * len), wr, b.foreArmR * 1.12, b.foreArmR * 1.05), k);
        }
        Rgba g = far ? scale(L.gloves, kFar) : L.gloves;
        if (pose.openHands) {
            // An open hand is an ellipse, so it has to be turned to continue the line of the
            // forearm; the closed fist below is a circle and needs no angle.
            double ang = dm::atan2(fd.y, fd.x);
            fillShape(ellipse(hand, b.handR * 1.15, b.handR * 0.72, ang), g, b.handR * 0.7);
        } else {
            Style k = st(g, b.handR);
            k.specular = L.armour || L.robot ? 0.5 : 0.22;
            draw(circle(hand, b.handR), k);
            if (L.furry && f.stem == "ulbek") {
                // Claws.
                for (int i = -1; i <= 1; ++i) {
                    // Three claws fan out at -0.5, 0 and 0.5 radians about the forearm's
                    // direction. Each starts at 0.8 of the fist's radius, inside the fist, and
                    // ends at 1.35, so it stays joined to the hand.
                    Vec2 tip = hand + rotate(fd, i * 0.5) * (b.handR * 1.35);
                    flatShape(
                        capsule(hand + rotate(fd, i * 0.5) * (b.handR * 0.8), tip, b.handR * 0.16, b.handR * 0.05),
                        hex(0xf4f0e0));
                }
            }
        }
    }

    // Same scheme as arm: thigh, knee cover, shin, foot, then the ankle wraps on top. The hip end
    // is left open to view here; for the far leg the torso covers it later, while the near leg is
    // painted over the torso.
    void leg(bool far) {
        const Build& b = f.b;
        const Look& L = f.look;
        Vec2 hip = far ? s.hipF : s.hipN, knee = far ? s.kneeF : s.kneeN, ankle = far ? s.ankleF : s.ankleN;
        Vec2 toe = far ? s.toeF : s.toeN, heel = far ? s.heelF : s.heelN;
        Rgba thighC = L.bareThighs ? L.skin : L.pants;
        // High boots take precedence over bare shins, and without either flag the trousers reach
        // the ankle.
        Rgba shinC = L.highBoots ? L.boots : (L.legsBare ? L.skin : L.pants);
        double sp = specFor();
        limb(hip, knee, b.thighR, b.thighR * 0.85, thighC, far, sp);
        if (L.armour)
            fillShape(circle(knee, b.thighR * 0.78), far ? scale(L.accent, kFar * 0.8) : scale(L.pants, 1.15),
                      b.thighR * 0.7);
        if (L.robot) fillShape(circle(knee, b.thighR * 0.75), far ? scale(L.hair, kFar) : L.hair, b.thighR);
        limb(knee, ankle, b.shinR * 1.1, b.shinR * 0.9, shinC, far, sp);
        Rgba fc = far ? scale(L.boots, kFar) : L.boots;
        Style k = st(fc, b.footR);
        k.specular = sp;
        // The heel end is thicker than the toe end, which gives the foot its direction even when
        // it is small.
        draw(capsule(heel, toe, b.footR * 1.05, b.footR * 0.78), k);
        if (f.stem == "yoran" || f.stem == "nivrek") {
            // Wrapped ankles.
            Rgba wrap = f.stem == "yoran" ? L.gloves : L.belt;
            // Covers the stretch from 12% to 25% of the way up from the ankle to the knee.
            fillShape(
                capsule(ankle + (knee - ankle) * 0.12, ankle + (knee - ankle) * 0.25, b.shinR * 0.95, b.shinR * 0.95),
                far ? scale(wrap, kFar) : wrap, b.shinR);
        }
    }

    // Position along the torso: t from 0 at the pelvis to 1 at the neck, q across (forwards positive).
    void torsoCoords(Vec2 p, double& t, double& q) const {
        // t is a fraction of the torso's length, but q stays in frame pixels, so callers compare q
        // with radii or with F. The neck base must not coincide with the pelvis, because T
        // divides.
        double T = length(s.neckBase - s.pelvis);
        t = dot(p - s.pelvis, s.axis) / T;
        q = dot(p - s.pelvis, s.perp);
    }

    // Layers the trunk from the hips up: hip ellipse, trunk capsule, belly, tabard, belt and its
    // ornaments, then the robot's core. The trunk is a single capsule whose pattern colours
    // trousers, top and skin by position, so they share one outline and one shading.
    void torso() {
        const Build& b = f.b;
        const Look& L = f.look;
        double T = length(s.neckBase - s.pelvis);
        // Both the change from trousers to top in the pattern and the belt's centre use this
        // value, so the belt hides the seam. Change them together.
        const double beltT = 0.17;
        auto tex = texture();
        const FighterDef& fd = f;
        const Skeleton& sk = s;
        // Captures this function's locals by reference, so a style holding it must not be kept
        // after torso returns. The texture function is copied.
        auto pattern = [&, tex](Vec2 p, Rgba base) {
            double t, q;
            torsoCoords(p, t, q);
            Rgba c = base;
            // Picks the garment by height first; the tests on the stem after it override that
            // choice, and the last match wins.
            if (t < beltT) c = L.pants;
            else if (L.bareChest) c = L.skin;
            else c = L.top;
            if (fd.stem == "yoran" && t > 0.86) c = L.accent;  // collar
            // A slanting band across the chest: its centre is at q = 0 for t = 0.4 and moves
            // forwards to q = 0.198 T at the neck, and points within 0.02 F of that line take the
            // belt colour.
            if (fd.stem == "nivrek" && t > 0.4 && std::fabs(q - (t - 0.4) * 0.55 * T * 0.6) < 0.02 * fd.b.F) c = L.belt;
            // q grows towards the front, so this opens the garment along the chest, above the belt
            // only.
            if (fd.stem == "hakkor" && t > beltT && q > fd.b.chestR * 0.45) c = L.skin;
            if (fd.stem == "ezzrak" && t > beltT && q > fd.b.chestR * 0.35) c = L.accent;
            if (fd.stem == "iruun" && t > 0.62 && t < 0.66 && q > -0.01 * fd.b.F)
                c = scale(L.skin, 0.8);  // pectoral line
            // Texture goes on last, over whichever colour was chosen. Hakkor's bare skin is left
            // out, recognised by comparing the red and green parts with the skin colour, so that
            // only the garment is textured.
            if (tex && !(fd.stem == "hakkor" && c.r == L.skin.r && c.g == L.skin.g)) c = tex(p, c);
            (void)sk;
            return c;
        };
        // Hips.
        Rgba hipC = L.pants;
        Style hk = st(hipC, b.waistR);
        hk.pattern = tex;
        hk.specular = specFor();
        // The sign is flipped because a forward lean turns the body clockwise, while shape angles
        // run the other way. The test for zero passes plain 0 instead of negative zero when the
        // torso is upright.
        draw(ellipse(s.pelvis, b.waistR * 1.12, b.waistR * 0.95, s.axisAngle == 0 ? 0 : -s.axisAngle), hk);
        // Tail behind was drawn before; the torso body.
        Vec2 bottom = s.pelvis + s.axis * (0.02 * b.F);
        // The capsule's end is a cap of radius chestR, so stopping 0.6 of that radius short of the
        // neck base lets the chest reach only 0.4 of it beyond.
        Vec2 top = s.neckBase - s.axis * (b.chestR * 0.6);
        Style k = st(L.top, b.chestR);
        k.pattern = pattern;
        k.specular = specFor();
        draw(capsule(bottom, top, b.waistR, b.chestR), k);
        // Zero means no belly. This ellipse lies over the trunk and does not use the trunk's
        // pattern, so it has to choose between skin and top itself.
        if (b.belly > 0) {
            Vec2 bc = s.pelvis + s.axis * (0.3 * T) + s.perp * (b.waistR * 0.4);
            Style bk = st(L.bareChest ? L.skin : L.top, b.belly);
            bk.pattern = tex;
            draw(ellipse(bc, b.belly, b.belly * 0.95, -s.axisAngle), bk);
            if (L.bareChest)
                flatShape(circle(bc + s.perp * (b.belly * 0.55) - s.axis * (b.belly * 0.15), b.belly * 0.06),
                          scale(L.skin, 0.6));
        }
        if (L.armour) {
            // Tabard over the breastplate, with an emblem.
            Vec2 tb = s.pelvis - s.axis * (0.08 * b.F) + s.perp * (b.waistR * 0.2);
            // The tabard starts below the pelvis and is shifted forwards, which leaves part of the
            // breastplate showing behind it. The emblem sits 62% of the way up.
            Vec2 tt = s.neckBase - s.axis * (b.chestR * 0.9) + s.perp * (b.chestR * 0.25);
            fillShape(capsule(tb, tt, b.waistR * 0.8, b.chestR * 0.7), L.top, b.chestR * 0.7);
            Style ek = st(L.accent, b.chestR * 0.2);
            ek.specular = 0.5;
            draw(circle(lerp(tb, tt, 0.62), b.chestR * 0.28), ek);
        }
        // Belt.
        Vec2 bc = s.pelvis + s.axis * (beltT * T);
        // The belt must go round whichever is wider. With a waist of 10 and a belly of 14 it is
        // max(10, 12.6) * 1.04 = 13.1, and the centre moves forwards by 0.3 * 14 = 4.2 to follow
        // the belly.
        double bw = std::max(b.waistR, b.belly > 0 ? b.belly * 0.9 : 0.0) * 1.04;
        Vec2 beltCentre = bc + s.perp * (b.belly > 0 ? b.belly * 0.3 : 0.0);
        Style bk = st(L.belt, 0.03 * b.F);
        bk.specular = 0.35;
        draw(box(beltCentre, {bw, 0.026 * b.F}, -s.axisAngle, 0.01 * b.F), bk);
        if (f.stem == "yoran" || f.stem == "nivrek" || f.stem == "lumek") {
            // Sash knot with trailing ends.
            Vec2 knot = beltCentre + s.perp * (bw * 0.7);
            // The offset is in frame axes, not along the torso, so the sash hangs straight down
            // when the fighter leans and moves only with the pose's flow.
            Vec2 end1 = knot + rotate(Vec2{0.02 * b.F, -0.12 * b.F}, pose.flow * 0.3);
            fillShape(capsule(knot, end1, 0.02 * b.F, 0.012 * b.F), L.belt, 0.02 * b.F);
        }
        if (f.stem == "wobba" || f.stem == "iruun" || f.stem == "ezzrak" || f.stem == "hakkor") {
            Style buckle = st(f.stem == "hakkor" ? L.accent : hex(0xfff0a0), 0.02 * b.F);
            buckle.specular = 0.6;
            draw(box(beltCentre + s.perp * (bw * 0.75), {0.03 * b.F, 0.03 * b.F}, -s.axisAngle, 0.008 * b.F), buckle);
        }
        if (L.robot) {
            Vec2 core = s.neckBase - s.axis * (0.12 * b.F) + s.perp * (0.035 * b.F);
            fillShape(circle(core, 0.04 * b.F), hex(0x1a2a30), 0.02 * b.F);
            Vec2 pc = view.toPixel(core);
            // Painted between the dark socket and the bright centre, so the light spills over the
            // chest while the centre stays crisp.
            glow(img, pc, 0.09 * b.F * view.s, L.accent, 0.9);
            flatShape(circle(core, 0.022 * b.F), hex(0xe8ffff));
        }
    }

    // Only the near shoulder gets a pad, and it must be painted after the near arm, whose upper
    // end it covers.
    void shoulderPad() {
        const Build& b = f.b;
        const Look& L = f.look;
        if (L.armour || f.stem == "ezzrak") {
            Rgba c = L.armour ? scale(L.pants, 1.1) : L.belt;
            Style k = st(c, b.upperArmR * 1.4);
            k.specular = 0.6;
            Vec2 d = normalize(s.elbowN - s.shN);
            double ang = dm::atan2(d.y, d.x);
            // Centred half an arm radius down from the joint and turned along the upper arm, so
            // the pad follows the arm when it is raised.
            draw(ellipse(s.shN + d * (b.upperArmR * 0.5), b.upperArmR * 1.7, b.upperArmR * 1.35, ang), k);
        }
        if (f.stem == "hakkor") {
            Style k = st(L.top, b.upperArmR * 1.2);
            k.pattern = texture();
            draw(circle(s.shN, b.upperArmR * 1.35), k);
        }
    }

    // Everything here hangs behind the body, so it has to be painted before the far limbs; the
    // body and head then hide the roots of tail, scarf, hair and plume.
    void backItems() {
        const Build& b = f.b;
        const Look& L = f.look;
        double fl = pose.flow;
        if (L.tail) {
            // A thick tail sweeping back and curling up at the tip.
            Vec2 p0 = s.pelvis - s.perp * (b.waistR * 0.6) - s.axis * (0.03 * b.F);
            Vec2 d = rotate(Vec2{-1, -0.35}, fl * 0.15);
            double segLen[4] = {0.12 * b.F, 0.1 * b.F, 0.08 * b.F, 0.06 * b.F};
            // The turns add up from segment to segment. At rest the tail starts out backwards and
            // slightly down, at about 199 degrees, and after 0.35 + 0.45 + 0.55 = 1.35 radians the
            // last segment points up and back at about 122 degrees.
            double bend[4] = {0.0, 0.35, 0.45, 0.55};
            // One radius more than there are segments, because neighbours share the radius at
            // their joint and the taper has no steps.
            double rad[5] = {0.065 * b.F, 0.05 * b.F, 0.036 * b.F, 0.022 * b.F, 0.008 * b.F};
            Vec2 pts[5] = {p0};
            for (int i = 0; i < 4; ++i) {
                d = normalize(rotate(d, -bend[i] - fl * 0.12));
                Vec2 q = pts[i] + d * segLen[i];
                // Keeps the joints two pixels inside the body's frame and above the ground. The
                // next segment starts from the clamped point, so the tail stays connected. frameW
                // must already be filled in, as roster() does.
                pts[i + 1] = Vec2{dm::clamp(q.x, 2.0, f.frameW - 2.0), std::max(q.y, 0.03 * b.F)};
            }
            // From the tip to the root, so that each thicker segment covers the start of the
            // thinner one after it.
            for (int i = 3; i >= 0; --i) limb(pts[i], pts[i + 1], rad[i], rad[i + 1], L.top, true);
            for (int i = 0; i < 3; ++i) {
                Vec2 m = lerp(pts[i], pts[i + 1], 0.5);
                // A quarter turn from the segment's direction gives the outer side of the curl,
                // where the spines stand. The base is set at 0.8 of the radius so that each spine
                // is rooted in the tail; the last segment has none.
                Vec2 n = normalize(rotate(pts[i + 1] - pts[i], dm::kPi / 2));
                Vec2 base = m + n * (rad[i] * 0.8);
                flatShape(polygon({base - normalize(pts[i + 1] - pts[i]) * (rad[i] * 0.6), base + n * (rad[i] * 0.9),
                                   base + normalize(pts[i + 1] - pts[i]) * (rad[i] * 0.6)}),
                          scale(L.hair, 0.85));
            }
        }
        if (L.scarf) {
            Vec2 n = s.neckBase + s.axis * (0.01 * b.F) - s.perp * (0.02 * b.F);
            for (int i = 0; i < 2; ++i) {
                // Two scarf ends, 0.35 radians apart, trail backwards in two pieces each. The
                // second end is darker, so the two can be told apart where they overlap.
                double ang = dm::kPi + 0.35 + i * 0.35 + fl * 0.35;
                Vec2 m = n + fromAngle(ang, 0.14 * b.F);
                Vec2 e = m + fromAngle(ang - 0.4 + fl * 0.2, 0.12 * b.F);
                e = Vec2{dm::clamp(e.x, 2.0, f.frameW - 2.0), std::max(e.y, 0.03 * b.F)};
                fillShape(capsule(n, m, 0.025 * b.F, 0.02 * b.F), scale(L.accent, i ? 0.8 : 0.92), 0.02 * b.F);
                fillShape(capsule(m, e, 0.02 * b.F, 0.012 * b.F), scale(L.accent, i ? 0.8 : 0.92), 0.02 * b.F);
            }
        }
        if (L.hair_style == Hair::Ponytail || L.hair_style == Hair::Braid) {
            bool braid = L.hair_style == Hair::Braid;
            Vec2 root = H(-0.78, braid ? 0.1 : 0.45);
            Vec2 dir = normalize(Vec2{-0.7, braid ? -1.0 : -0.55});
            // Flow turns the whole strand at its root; the smaller turn inside the loop adds to it
            // at every segment, so the tip sways further than the root.
            dir = rotate(dir, fl * 0.5);
            int segs = braid ? 5 : 3;
            double segLen = (braid ? 0.065 : 0.1) * b.F;
            Vec2 p = root;
            for (int i = 0; i < segs; ++i) {
                Vec2 q = p + dir * segLen;
                q = Vec2{dm::clamp(q.x, 2.0, f.frameW - 2.0), std::max(q.y, 0.03 * b.F)};
                // Each segment starts a little thicker than the last one ended: the braid's first
                // goes from 0.30 R to 0.255 R and the next starts at 0.276 R. These steps, with
                // the outlines, give the plaited look.
                double r0 = R * (braid ? 0.3 : 0.42) * (1.0 - i * (braid ? 0.08 : 0.2));
                double r1 = r0 * (braid ? 0.85 : 0.7);
                fillShape(capsule(p, q, r0, r1), L.hair, r0);
                dir = normalize(rotate(dir, (braid ? 0.12 : 0.25) + fl * 0.1));
                p = q;
            }
            // After the loop p is the strand's free end, which is where the braid is tied.
            if (braid) flatShape(circle(p, R * 0.22), L.belt);
            fillShape(circle(root, R * 0.26), f.stem == "yoran" ? L.boots : L.belt, R * 0.2);
        }
        if (L.hair_style == Hair::KnightHelm) {
            // Plume streaming back from the crest.
            Vec2 a = H(0.1, 1.02), b2 = H(-0.8, 1.0), c2 = H(-1.5, 0.5 + fl * 0.2);
            // The rear piece goes first, so the front piece overlaps it and the plume seems to
            // flow back from the crest.
            fillShape(capsule(b2, c2, R * 0.22, R * 0.1), scale(L.hair, 0.85), R * 0.2);
            fillShape(capsule(a, b2, R * 0.26, R * 0.22), L.hair, R * 0.2);
        }
    }

    // The skull and its snout, nose or visor are united into one shape, so a single outline runs
    // round both with no line between them. The robot, the helmet and the hood replace the skull,
    // so headSquash has no effect on them. Some faces also use this shape to clip what they paint.
    ShapePtr headShape() const {
        const Look& L = f.look;
        double a = s.headAngle;
        ShapePtr head = ellipse(s.headC, R * 0.95, R * 1.02 * f.b.headSquash, a);
        switch (L.hair_style) {
            case Hair::Robot: return box(s.headC, {R * 0.92, R * 0.98}, a, R * 0.35);
            case Hair::Lizard: return unite(head, ellipse(H(0.7, -0.28), R * 0.78, R * 0.46, a - 0.08));
            case Hair::Goblin: return unite(head, ellipse(H(0.95, -0.1), R * 0.32, R * 0.22, a - 0.4));
            case Hair::KnightHelm:
                return unite(ellipse(s.headC, R * 1.08, R * 1.1, a),
                             box(H(0.35, -0.45), {R * 0.62, R * 0.55}, a, R * 0.25));
            case Hair::Hood: return ellipse(s.headC, R * 1.1, R * 1.1, a);
            case Hair::Yeti: return unite(head, ellipse(H(0.55, -0.35), R * 0.55, R * 0.45, a));
            default: return unite(head, circle(H(0.93, -0.08), R * 0.16));
        }
    }

    // The colour of the whole head shape before any features. For the hood and the yeti this is
    // the covering, and head paints the visible skin over it afterwards.
    Rgba headColour() const {
        const Look& L = f.look;
        switch (L.hair_style) {
            case Hair::KnightHelm: return L.pants;
            case Hair::Hood: return L.top;
            case Hair::Yeti: return L.top;
            case Hair::Luchador: return L.hair;
            case Hair::Robot: return L.top;
            default: return L.skin;
        }
    }

    // The region of the head above the line through head points (x0, y0), (x1, y1).
    ShapePtr above(Vec2 a, Vec2 b) const {
        Vec2 d = normalize(b - a);
        Vec2 n = {-d.y, d.x};
        double big = R * 4;
        Vec2 pa = H(a.x, a.y), pb = H(b.x, b.y);
        // The region lies to the right of the direction from a to b, so the points must be given
        // front to back: from (1.2, y) to (-1.2, y) the normal points up. Swapping them selects
        // the part below. A steep line running downwards selects the back of the head, as the
        // topknot does.
        Vec2 dd = normalize(pb - pa), nn = {dd.y, -dd.x};
        (void)n;
        return polygon({pa - dd * big, pb + dd * big, pb + dd * big + nn * big, pa - dd * big + nn * big});
    }

    // c is in head radii. Pain, Dazed and Happy are drawn as strokes, an arrowhead, a cross and an
    // arch, and ignore the iris colour; the other faces get a full eye.
    void eye(Vec2 c, Face face, Rgba iris) {
        double a = s.headAngle;
        Rgba dark = hex(0x140c10);
        switch (face) {
            case Face::Pain:
                flatShape(capsule(H(c.x - 0.15, c.y + 0.1), H(c.x + 0.1, c.y), R * 0.06, R * 0.06), dark);
                flatShape(capsule(H(c.x + 0.1, c.y), H(c.x - 0.15, c.y - 0.1), R * 0.06, R * 0.06), dark);
                return;
            case Face::Dazed:
                flatShape(capsule(H(c.x - 0.13, c.y + 0.12), H(c.x + 0.13, c.y - 0.12), R * 0.055, R * 0.055), dark);
                flatShape(capsule(H(c.x - 0.13, c.y - 0.12), H(c.x + 0.13, c.y + 0.12), R * 0.055, R * 0.055), dark);
                return;
            case Face::Happy:
                flatShape(capsule(H(c.x - 0.15, c.y - 0.04), H(c.x, c.y + 0.08), R * 0.06, R * 0.06), dark);
                flatShape(capsule(H(c.x, c.y + 0.08), H(c.x + 0.15, c.y - 0.04), R * 0.06, R * 0.06), dark);
                return;
            default: break;
        }
        draw(ellipse(H(c.x, c.y), R * 0.2, R * 0.15, a), flatOutlined(hex(0xfbfaf6), dark, ow * 0.6));
        // Iris and pupil sit forward of the eye's centre, so the fighter looks at the opponent's
        // side.
        flatShape(circle(H(c.x + 0.08, c.y - 0.01), R * 0.095), iris);
        flatShape(circle(H(c.x + 0.1, c.y - 0.01), R * 0.05), dark);
    }

    void brow(Vec2 c, Face face, Rgba col) {
        // Moves only the front end of the brow. For an eye height of 0.12 the rear end is at 0.32,
        // and a fierce front end drops to 0.18, while pain raises it to 0.42.
        double tilt = face == Face::Fierce || face == Face::Shout ? -0.14 : (face == Face::Pain ? 0.1 : 0.0);
        flatShape(capsule(H(c.x - 0.2, c.y + 0.2), H(c.x + 0.25, c.y + 0.2 + tilt), R * 0.07, R * 0.06), col);
    }

    // Shout and Pain open the mouth, Pain less widely; the remaining faces have a single stroke
    // whose slope carries the expression.
    void mouth(Vec2 c, Face face) {
        Rgba dark = hex(0x3a0c12);
        if (face == Face::Shout || face == Face::Pain) {
            draw(ellipse(H(c.x, c.y), R * 0.17, R * (face == Face::Pain ? 0.1 : 0.14), s.headAngle),
                 flatOutlined(dark, kInk, ow * 0.5));
        } else if (face == Face::Happy) {
            flatShape(capsule(H(c.x - 0.16, c.y + 0.05), H(c.x + 0.1, c.y - 0.05), R * 0.05, R * 0.05), dark);
        } else {
            flatShape(capsule(H(c.x - 0.12, c.y), H(c.x + 0.1, c.y + (face == Face::Dazed ? -0.05 : 0.02)), R * 0.045,
                              R * 0.045),
                      dark);
        }
    }

    // Runs after the torso and before the near arm, so the neck covers the collar and a raised
    // fist passes in front of the face. Within it come the neck, the bare head shape, then the
    // features of the headgear.
    void head() {
        const Build& b = f.b;
        const Look& L = f.look;
        double a = s.headAngle;
        Face face = pose.face;
        // Neck.
        Rgba neckC =
            L.hair_style == Hair::Hood ? L.top : (L.armour ? L.pants : (L.furry && f.stem == "ulbek" ? L.top : L.skin));
        Vec2 headAxis = normalize(s.headC - s.neckBase);
        // F cancels out of the lower radius, leaving about 0.304 of chestR, so a chest of 20 gives
        // a neck of 6.1. The upper end stops half a head radius below the head's centre, where the
        // head hides it.
        fillShape(capsule(s.neckBase - s.axis * (0.02 * b.F), s.headC - headAxis * (R * 0.5),
                          0.034 * b.F * (b.chestR / (0.095 * b.F)) * 0.85, 0.03 * b.F),
                  scale(neckC, 0.88), 0.03 * b.F);
        if (L.beard) {
            // Beard first so the head's jaw sits in it.
        }
        Style hk = st(headColour(), R);
        hk.specular = L.hair_style == Hair::KnightHelm || L.hair_style == Hair::Robot ? 0.6 : 0.15;
        hk.shininess = 22;
        hk.pattern = L.furry || L.scaly ? texture() : nullptr;
        draw(headShape(), hk);

        Rgba browC = scale(L.hair, 0.7);
        // Each case paints from back to front and ends with the face, so hair and helmets cannot
        // cover the eyes. Bald has no case of its own and takes the default.
        switch (L.hair_style) {
            case Hair::Ponytail: {
                // The hair is an ellipse slightly larger than the head, cut by a line that falls
                // from the forehead to the nape, so the face below the line stays bare.
                fillShape(intersect(ellipse(s.headC, R * 1.02, R * 1.08, a), above({1.2, 0.62}, {-1.2, -0.55})), L.hair,
                          R * 0.8);
                // Headband.
                fillShape(intersect(ellipse(s.headC, R * 1.06, R * 1.1, a),
                                    subtract(above({1.2, 0.44}, {-1.2, 0.28}), above({1.2, 0.66}, {-1.2, 0.5}))),
                          L.boots, R * 0.3);
                Vec2 knot = H(-0.95, 0.42);
                for (int i = 0; i < 2; ++i) {
                    // Two ends of the headband fly backwards from the knot, swaying with the same
                    // flow as the ponytail.
                    Vec2 e = knot + fromAngle(dm::kPi + 0.2 + i * 0.45 + pose.flow * 0.5, R * 0.9);
                    fillShape(capsule(knot, e, R * 0.13, R * 0.07), scale(L.boots, i ? 0.8 : 1.0), R * 0.1);
                }
                fillShape(ellipse(H(-0.1, -0.02), R * 0.16, R * 0.22, a), scale(L.skin, 0.9), R * 0.15);
                eye({0.45, 0.1}, face, hex(0x5a3018));
                brow({0.45, 0.12}, face, browC);
                mouth({0.68, -0.5}, face);
                break;
            }
            // Skin shows only through the slit, so there is an eye and a brow but no mouth.
            case Hair::Hood: {
                // Eye slit in the hood.
                flatShape(intersect(ellipse(s.headC, R * 1.0, R * 1.0, a),
                                    box(H(0.5, 0.12), {R * 0.6, R * 0.22}, a, R * 0.1)),
                          L.skin);
                fillShape(polygon({H(-0.6, 0.85), H(-1.35, 0.75), H(-0.9, 0.35)}), L.top, R * 0.3);
                eye({0.5, 0.1}, face, hex(0x3a6020));
                brow({0.5, 0.1}, face, scale(L.top, 0.5));
                break;
            }
            case Hair::Topknot: {
                // This line runs almost straight down, so the hair covers the back of the head and
                // not the face.
                fillShape(intersect(ellipse(s.headC, R * 1.02, R * 1.06, a), above({-0.15, 1.5}, {-0.45, -0.6})),
                          L.hair, R * 0.6);
                fillShape(ellipse(H(-0.15, 1.02), R * 0.3, R * 0.24, a + 0.3), L.hair, R * 0.25);
                // The pale tie lies where the knot meets the head and hides the join.
                flatShape(ellipse(H(-0.1, 0.83), R * 0.16, R * 0.09, a + 0.3), hex(0xf2ede0));
                fillShape(ellipse(H(-0.1, -0.02), R * 0.16, R * 0.22, a), scale(L.skin, 0.9), R * 0.15);
                eye({0.45, 0.1}, face, hex(0x402010));
                brow({0.45, 0.12}, face, L.hair);
                mouth({0.68, -0.5}, face);
                break;
            }
            case Hair::Braid: {
                fillShape(intersect(ellipse(s.headC, R * 1.04, R * 1.08, a), above({1.1, 0.62}, {-1.2, -0.7})), L.hair,
                          R * 0.8);
                fillShape(ellipse(H(-0.1, -0.02), R * 0.16, R * 0.22, a), scale(L.skin, 0.88), R * 0.15);
                eye({0.45, 0.1}, face, hex(0x3a2010));
                brow({0.45, 0.12}, face, L.hair);
                mouth({0.68, -0.5}, face);
                break;
            }
            case Hair::KnightHelm: {
                Rgba dark = hex(0x0c0e12);
                flatShape(box(H(0.55, 0.12), {R * 0.52, R * 0.09}, a, R * 0.05), dark);
                flatShape(box(H(0.2, 0.12), {R * 0.06, R * 0.5}, a, R * 0.03), scale(L.pants, 0.7));
                for (int i = 0; i < 3; ++i) flatShape(circle(H(0.72 - i * 0.18, -0.42), R * 0.055), dark);
                // In pain or dazed the visor stays dark; this break leaves the switch before the
                // gleam of the eye is painted.
                if (face == Face::Pain || face == Face::Dazed) break;
                flatShape(circle(H(0.62, 0.12), R * 0.06), hex(0xffe080));
                break;
            }
            case Hair::HornHelm: {
                Rgba horn = hex(0xf0e6c8);
                // The far horn and the beard come before the helmet, which hides their upper ends;
                // the near horn comes after it and stands in front.
                fillShape(capsule(H(-0.45, 0.78), H(-1.05, 1.32), R * 0.2, R * 0.05), scale(horn, 0.8), R * 0.2);
                fillShape(ellipse(H(0.3, -0.65), R * 0.75, R * 0.55, a - 0.2), L.hair, R * 0.5);
                Style hs = st(L.accent, R);
                hs.specular = 0.6;
                draw(intersect(ellipse(s.headC, R * 1.07, R * 1.04, a), above({1.2, 0.3}, {-1.2, 0.05})), hs);
                fillShape(intersect(ellipse(s.headC, R * 1.1, R * 1.08, a),
                                    subtract(above({1.2, 0.22}, {-1.2, -0.03}), above({1.2, 0.38}, {-1.2, 0.13}))),
                          scale(L.accent, 0.75), R * 0.2);
                fillShape(capsule(H(0.35, 0.8), H(0.95, 1.35), R * 0.22, R * 0.05), horn, R * 0.2);
                eye({0.45, 0.02}, face, hex(0x1a3a70));
                brow({0.45, 0.0}, face, scale(L.hair, 0.8));
                fillShape(capsule(H(0.55, -0.3), H(1.02, -0.48), R * 0.16, R * 0.1), scale(L.hair, 1.1), R * 0.12);
                // The beard and moustache hide a closed mouth, so only an open one is painted.
                if (face == Face::Shout || face == Face::Pain) mouth({0.68, -0.62}, face);
                break;
            }
            case Hair::Mohawk: {
                Rgba horn = hex(0xf0e6c8);
                std::vector<Vec2> spikes;
                for (int i = 0; i <= 5; ++i) {
                    double t = i / 5.0;
                    // Base and tip points alternate from 1.15 to 2.45 radians, from the front of
                    // the crown to the back. Each tip is turned 0.12 further back than its base,
                    // and the tips shorten from 1.45 to 1.30 head radii.
                    double ang = dm::mix(1.15, 2.45, t);
                    Vec2 base = Vec2{dm::cos(ang), dm::sin(ang)} * 0.92;
                    Vec2 tip = Vec2{dm::cos(ang + 0.12), dm::sin(ang + 0.12)} * (1.45 - 0.15 * t);
                    spikes.push_back(base);
                    spikes.push_back(tip);
                }
                std::vector<Vec2> poly;
                for (const Vec2& v : spikes) poly.push_back(H(v.x, v.y));
                // Closes the crest along the skull. The two inner points go back to front, against
                // the order of the spikes, so the outline does not cross itself.
                poly.push_back(H(dm::cos(2.45) * 0.6, dm::sin(2.45) * 0.6));
                poly.push_back(H(dm::cos(1.15) * 0.6, dm::sin(1.15) * 0.6));
                fillShape(polygon(poly), L.hair, R * 0.3);
                fillShape(capsule(H(0.35, 0.62), H(0.62, 1.2), R * 0.17, R * 0.05), horn, R * 0.16);
                fillShape(ellipse(H(-0.1, -0.02), R * 0.16, R * 0.22, a), scale(L.skin, 0.85), R * 0.15);
                eye({0.45, 0.1}, face, L.eye);
                brow({0.45, 0.12}, face, hex(0x200808));
                mouth({0.68, -0.5}, face);
                break;
            }
            case Hair::Goblin: {
                Vec2 e0 = H(-0.15, 0.3), e1 = H(-1.55, 0.85), e2 = H(-0.4, -0.25);
                // The ear reaches 1.55 head radii behind the centre; the darker, smaller triangle
                // after it makes the hollow.
                fillShape(polygon({e0, e1, e2}, R * 0.05), L.skin, R * 0.3);
                flatShape(polygon({H(-0.3, 0.2), H(-1.2, 0.65), H(-0.45, -0.1)}), scale(L.skin, 0.7));
                fillShape(polygon({H(-0.3, 0.95), H(-0.05, 1.3), H(0.1, 0.95), H(0.3, 1.2), H(0.35, 0.9)}), L.hair,
                          R * 0.1);
                eye({0.42, 0.18}, face, L.eye);
                brow({0.42, 0.2}, face, scale(L.skin, 0.5));
                mouth({0.72, -0.5}, face);
                // The tooth stands over the closed mouth's line, so it is left out when the mouth
                // is open.
                if (face != Face::Shout && face != Face::Pain)
                    flatShape(polygon({H(0.62, -0.46), H(0.68, -0.3), H(0.74, -0.46)}), hex(0xfafaf0));
                break;
            }
            case Hair::Yeti: {
                Style fk = st(L.skin, R * 0.5);
                // Clipped to the head so the face patch cannot spill past the outline. It has no
                // texture, which sets the bare face against the fur around it.
                draw(intersect(headShape(), ellipse(H(0.62, -0.2), R * 0.62, R * 0.62, a)), fk);
                std::vector<Vec2> tuft = {H(-0.8, 0.6),  H(-0.7, 1.2), H(-0.35, 0.95), H(-0.1, 1.35),
                                          H(0.15, 0.95), H(0.4, 1.18), H(0.5, 0.75)};
                Style tk = st(L.top, R * 0.4);
                tk.pattern = texture();
                draw(polygon(tuft), tk);
                eye({0.5, 0.12}, face, L.accent);
                brow({0.5, 0.16}, face, scale(L.skin, 0.5));
                mouth({0.78, -0.42}, face);
                flatShape(polygon({H(0.64, -0.48), H(0.7, -0.66), H(0.76, -0.48)}), hex(0xfafaf0));
                break;
            }
            case Hair::Luchador: {
                Rgba yellow = L.belt;
                // A stripe is the part above the lower line minus the part above the upper one,
                // here 0.3 head radii high, clipped to the mask.
                fillShape(intersect(headShape(),
                                    subtract(above({1.2, 0.75}, {-1.2, 0.95}), above({1.2, 1.05}, {-1.2, 1.25}))),
                          yellow, R * 0.2);
                fillShape(ellipse(H(0.45, 0.12), R * 0.34, R * 0.26, a - 0.2), yellow, R * 0.2);
                fillShape(ellipse(H(0.65, -0.5), R * 0.3, R * 0.2, a), L.skin, R * 0.15);
                for (int i = 0; i < 3; ++i)
                    flatShape(capsule(H(-0.95, 0.3 - i * 0.22), H(-0.8, 0.25 - i * 0.22), R * 0.04, R * 0.04), yellow);
                eye({0.45, 0.1}, face, hex(0x402010));
                mouth({0.65, -0.5}, face);
                break;
            }
            case Hair::Robot: {
                Rgba dark = L.hair;
                fillShape(capsule(H(-0.3, 0.9), H(-0.5, 1.4), R * 0.06, R * 0.05), dark, R * 0.05);
                fillShape(circle(H(-0.5, 1.45), R * 0.13), L.belt, R * 0.12);
                fillShape(circle(H(-0.25, 0.0), R * 0.32), dark, R * 0.3);
                flatShape(ring(H(-0.25, 0.0), R * 0.2, R * 0.08), L.belt);
                Vec2 vc = H(0.5, 0.12);
                fillShape(box(vc, {R * 0.46, R * 0.2}, a, R * 0.14), hex(0x0c2830), R * 0.15, true);
                // The robot has no eye or mouth that changes, so the visor's colour alone shows
                // pain or dizziness.
                Rgba vis = face == Face::Pain || face == Face::Dazed ? hex(0xff5040) : L.accent;
                // vc is already in frame pixels, so the forward offset has to be turned by the
                // head's angle by hand.
                flatShape(box(vc + rotate(Vec2{R * 0.05, 0}, a), {R * 0.34, R * 0.08}, a, R * 0.06), vis);
                glow(img, view.toPixel(vc), R * 1.1 * view.s, vis, 0.5);
                flatShape(box(H(0.62, -0.45), {R * 0.28, R * 0.05}, a, R * 0.03), dark);
                break;
            }
            case Hair::Lizard: {
                std::vector<Vec2> crest;
                for (int i = 0; i <= 4; ++i) {
                    // Five spikes from 1.2 to 3.0 radians, each tip 0.18 further back than its
                    // base.
                    double ang = dm::mix(1.2, 3.0, i / 4.0);
                    crest.push_back(H(dm::cos(ang) * 0.85, dm::sin(ang) * 0.85));
                    crest.push_back(H(dm::cos(ang + 0.18) * 1.5, dm::sin(ang + 0.18) * 1.5));
                }
                crest.push_back(H(dm::cos(3.0) * 0.5, dm::sin(3.0) * 0.5));
                crest.push_back(H(dm::cos(1.2) * 0.5, dm::sin(1.2) * 0.5));
                fillShape(polygon(crest), L.hair, R * 0.3);
                // The crest was painted over the head, so the head is painted again to hide the
                // crest's foot. Anything drawn on the face must come after this.
                draw(headShape(), hk);  // the head over the crest's base
                flatShape(capsule(H(0.45, -0.52), H(1.3, -0.45), R * 0.04, R * 0.04), scale(L.skin, 0.45));
                flatShape(circle(H(1.32, -0.18), R * 0.05), hex(0x140c10));
                if (face == Face::Pain || face == Face::Dazed || face == Face::Happy) {
                    eye({0.4, 0.18}, face, L.eye);
                } else {
                    // The calm and fighting faces use a slit pupil instead of the round one that
                    // eye would paint.
                    draw(ellipse(H(0.4, 0.18), R * 0.2, R * 0.15, a), flatOutlined(L.eye, hex(0x140c10), ow * 0.6));
                    flatShape(ellipse(H(0.45, 0.18), R * 0.04, R * 0.13, a), hex(0x140c10));
                }
                brow({0.4, 0.2}, face, scale(L.skin, 0.5));
                if (face == Face::Shout || face == Face::Pain) mouth({1.0, -0.55}, face);
                flatShape(polygon({H(0.8, -0.5), H(0.86, -0.64), H(0.92, -0.5)}), hex(0xfafaf0));
                break;
            }
            default:
                eye({0.45, 0.1}, face, hex(0x402010));
                mouth({0.68, -0.5}, face);
                break;
        }
        // The mohawk case paints its own horn, so it is left out here to avoid a second one.
        if (L.horns && L.hair_style != Hair::Mohawk) {
            fillShape(capsule(H(0.3, 0.6), H(0.6, 1.2), R * 0.16, R * 0.05), hex(0xf0e6c8), R * 0.15);
        }
    }

    // The ball is painted last, over hands and body, so its light falls on them. A radius of 0 or
    // less means the pose has no ball.
    void energy() {
        if (pose.glowR <= 0) return;
        Vec2 c = view.toPixel(pose.glowAt);
        double r = pose.glowR * view.s;
        glow(img, c, r * 2.2, hex(0x3aa8ff), 0.9);
        glow(img, c, r * 1.3, hex(0x9ae0ff), 0.9);
        flatShape(circle(pose.glowAt, pose.glowR * 0.5), hex(0xf0fcff));
        // Sparks.
        Rng rng(static_cast<uint64_t>(pose.glowR * 1000));
        // The generator is seeded from the ball's radius in thousandths, so a radius of 12.5 gives
        // the same sparks on every run and another radius a different set. Each spark takes its
        // angle first and its length second; changing the order of the draws changes the pictures.
        for (int i = 0; i < 6; ++i) {
            double ang = rng.range(0, dm::kTwoPi);
            Vec2 d = fromAngle(ang, pose.glowR * rng.range(0.9, 1.5));
            // A spark covers the outer 30% of its length: with a radius of 10 it ends 9 to 15
            // pixels from the centre and starts at 0.7 of that.
            flatShape(capsule(pose.glowAt + d * 0.7, pose.glowAt + d, pose.glowR * 0.05, pose.glowR * 0.02),
                      hex(0xdff6ff));
        }
    }
};

}  // namespace

// The order of these calls is the depth order, and the shared image is all they pass on to one
// another. The skeleton must be the one solved from this same pose, since hands, face and flow are
// read from the pose and the joints from the skeleton.
void drawFighter(Image& img, const View& view, const FighterDef& f, const Pose& pose, const Skeleton& s) {
    Painter p(img, view, f, pose, s);
    p.backItems();
    p.arm(true);
    p.leg(true);
    p.torso();
    p.leg(false);
    p.head();
    p.arm(false);
    p.shoulderPad();
    p.energy();
}

FramePicture renderFrame(const FighterDef& f, int action, int frame) {
    constexpr int kRoom = 40;  // frame pixels either side
    FramePicture out;
    out.frameLeft = kRoom;
    out.frameW = frameWidth(f, action);
    // Room is added at the sides only: a frame 90 wide gives a picture 170 wide, with the frame's
    // own height.
    out.img = Image(out.frameW + 2 * kRoom, f.frameH);
    Pose pose = poseFor(f, action, frame);
    Skeleton s = solve(f, pose);
    // Poses are in the body's frame, so the view adds both the room and the body's place inside
    // the action's frame: with a shift of 12, x = 30 lands at 40 + 12 + 30 = 82. The frame's
    // height puts y = 0 at the bottom edge.
    View v{1.0, kRoom + frameShift(f, action), static_cast<double>(f.frameH), true};
    drawFighter(out.img, v, f, pose, s);
    return out;
}

}  // namespace ag
