// Buttons (each pressed picture visibly different from its released one), the
// joystick, the gauges, the fight and finish banners, and the small HUD pictures.
#include <algorithm>
#include <cmath>

#include "assets.h"
#include "detmath.h"
#include "game/assets.h"
#include "output.h"
#include "rng.h"
#include "text.h"

namespace ag {

namespace {

// An absolute path, so the machine that runs this tool needs the font at this exact place. It
// serves the burst banners, the VS picture and the select title; pill button labels use
// fonts::kSansBold instead.
const char* kTitleFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
const Rgba kInk = hex(0x120c10);

// ---- icons, drawn in a unit box centred at c with size s ---------------------------

void iconFist(Image& img, Vec2 c, double s, Rgba col) {
    // Shapes are painted back to front: palm, four knuckles, thumb, then a darker block at the
    // right for the wrist. Offsets are fractions of s, with y growing downwards, so negative y is
    // up.
    View v = pixelView();
    Style st = shaded(col, s * 0.2, s * 0.035, kInk);
    paint(img, v, box(c + Vec2{-s * 0.05, s * 0.05}, {s * 0.3, s * 0.24}, 0, s * 0.12), st);
    // Knuckle centres lie 0.15 s apart with a radius of 0.09 s, at x = -0.26, -0.11, 0.04 and 0.19
    // s. Neighbours therefore overlap by 0.03 s and read as one row, without gaps.
    for (int i = 0; i < 4; ++i) paint(img, v, circle(c + Vec2{-s * 0.26 + i * s * 0.15, -s * 0.17}, s * 0.09), st);
    paint(img, v, capsule(c + Vec2{-s * 0.3, s * 0.05}, c + Vec2{-s * 0.05, s * 0.02}, s * 0.07, s * 0.07), st);
    paint(img, v, box(c + Vec2{s * 0.32, s * 0.1}, {s * 0.1, s * 0.2}, 0, s * 0.04),
          shaded(scale(col, 0.8), s * 0.1, s * 0.035, kInk));
}

// The leg and foot are one six-point outline with the toe to the right. The darker sole comes
// second because it has to cover the outline's lower edge: it spans 0.25 to 0.35 s, and the boot
// ends at 0.32 s before rounding.
void iconBoot(Image& img, Vec2 c, double s, Rgba col) {
    View v = pixelView();
    Style st = shaded(col, s * 0.2, s * 0.035, kInk);
    paint(img, v,
          polygon({c + Vec2{-s * 0.18, -s * 0.38}, c + Vec2{s * 0.1, -s * 0.38}, c + Vec2{s * 0.12, s * 0.05},
                   c + Vec2{s * 0.38, s * 0.14}, c + Vec2{s * 0.38, s * 0.32}, c + Vec2{-s * 0.22, s * 0.32}},
                  s * 0.05),
          st);
    paint(img, v, box(c + Vec2{s * 0.08, s * 0.3}, {s * 0.32, s * 0.05}, 0, s * 0.03),
          shaded(scale(col, 0.6), s * 0.05));
}

void iconBolt(Image& img, Vec2 c, double s, Rgba col) {
    paint(img, pixelView(),
          polygon({c + Vec2{s * 0.08, -s * 0.42}, c + Vec2{-s * 0.26, s * 0.06}, c + Vec2{-s * 0.02, s * 0.06},
                   c + Vec2{-s * 0.12, s * 0.42}, c + Vec2{s * 0.26, -s * 0.08}, c + Vec2{s * 0.02, -s * 0.08}},
                  s * 0.02),
          shaded(col, s * 0.12, s * 0.035, kInk));
}

void iconArrowUp(Image& img, Vec2 c, double s, Rgba col) {
    paint(img, pixelView(),
          polygon({c + Vec2{0, -s * 0.4}, c + Vec2{s * 0.36, s * 0.02}, c + Vec2{s * 0.14, s * 0.02},
                   c + Vec2{s * 0.14, s * 0.38}, c + Vec2{-s * 0.14, s * 0.38}, c + Vec2{-s * 0.14, s * 0.02},
                   c + Vec2{-s * 0.36, s * 0.02}},
                  s * 0.03),
          shaded(col, s * 0.12, s * 0.035, kInk));
}

// Builds the outline in one turn: along the top from left to right, down the right side to the
// tip, then up the left. The points must stay in this order or the polygon would cross itself.
void iconShield(Image& img, Vec2 c, double s, Rgba col) {
    std::vector<Vec2> pts;
    // The loop includes i = 16 so that both top corners are present. The sine is 0 at the ends and
    // 1 in the middle, so the edge runs from -0.36 s at the corners to -0.30 s at the centre, a
    // shallow dip because y grows downwards.
    for (int i = 0; i <= 16; ++i) {
        double t = i / 16.0;
        double x = dm::mix(-0.34, 0.34, t);
        double y = -0.36 + 0.06 * dm::sin(t * dm::kPi);
        pts.push_back(c + Vec2{x * s, y * s});
    }
    pts.push_back(c + Vec2{s * 0.3, s * 0.1});
    pts.push_back(c + Vec2{0, s * 0.42});
    pts.push_back(c + Vec2{-s * 0.3, s * 0.1});
    paint(img, pixelView(), polygon(pts, s * 0.02), shaded(col, s * 0.16, s * 0.035, kInk));
    paint(img, pixelView(), capsule(c + Vec2{0, -s * 0.26}, c + Vec2{0, s * 0.26}, s * 0.04, s * 0.03),
          flat(scale(col, 0.65)));
}

// The bars are centred 0.14 s either side of c and are 0.08 s in half width, which leaves a gap of
// 0.12 s between them.
void iconPause(Image& img, Vec2 c, double s, Rgba col) {
    Style st = shaded(col, s * 0.08, s * 0.035, kInk);
    paint(img, pixelView(), box(c + Vec2{-s * 0.14, 0}, {s * 0.08, s * 0.28}, 0, s * 0.04), st);
    paint(img, pixelView(), box(c + Vec2{s * 0.14, 0}, {s * 0.08, s * 0.28}, 0, s * 0.04), st);
}

// ---- buttons ---------------------------------------------------------------------

// A glossy round button. Pressed: darker, lower, no drop shadow, lit rim.
Image roundButton(int size, Rgba base, bool pressed, const std::function<void(Image&, Vec2, double)>& icon) {
    // Layers are painted in order: drop shadow, rim, face, then gloss or inner shadow, icon and
    // glow. The caller's icon function receives the picture, a centre and a size, so the same
    // button body serves each symbol. All measures except the blur follow size.
    Image img(size, size);
    double r = size * 0.44;
    // The released face is raised by 2% of the size and the pressed one sits in the middle. At 128
    // pixels the centre moves from y = 61.44 to 64, and the drop shadow below reaches 124.8, still
    // inside the picture.
    Vec2 c{size / 2.0, size / 2.0 - (pressed ? 0 : size * 0.02)};
    View v = pixelView();
    if (!pressed) paint(img, v, circle({size / 2.0, size / 2.0 + size * 0.035}, r), flat({0, 0, 0, 0.45}));
    Rgba face = pressed ? scale(base, 0.7) : base;
    Style ring = shaded(pressed ? scale(base, 0.5) : scale(base, 0.75), size * 0.06, size * 0.02, kInk);
    ring.specular = 0.5;
    paint(img, v, circle(c, r), ring);
    Style body = shaded(face, r * (pressed ? 0.5 : 0.9));
    body.specular = pressed ? 0.1 : 0.45;
    // The face covers 84% of the radius, so the rim painted before it stays visible as a band of
    // 16%, about 9 pixels on a 128 pixel button.
    paint(img, v, circle(c, r * 0.84), body);
    if (pressed) {
        // Inner shadow at the top edge: the button sits in its socket.
        Image sh(size, size);
        // Taking away the same circle moved down by 5% of the size leaves a crescent along the top
        // edge. It is drawn in a picture of its own so that the blur softens the shadow without
        // touching the rim and face already painted.
        paint(sh, v, subtract(circle(c, r * 0.84), circle(c + Vec2{0, size * 0.05}, r * 0.84)), flat({0, 0, 0, 0.55}));
        sh.blur(4);
        img.draw(sh, 0, 0);
    } else {
        // Gloss highlight.
        paint(img, v, ellipse(c + Vec2{0, -r * 0.45}, r * 0.55, r * 0.28, 0), flat({1, 1, 1, 0.28}));
    }
    // The icon comes after the gloss and inner shadow so that neither dulls it. When pressed it
    // drops by a further 1% of the size beyond the face, and the glow is then laid over
    // everything.
    icon(img, c + Vec2{0, pressed ? size * 0.01 : 0}, r * 1.05);
    if (pressed) glow(img, c, r * 1.05, scale(base, 1.5), 0.35);
    return img;
}

// A pill-shaped button with a text label.
Image pillButton(int w, int h, Rgba base, const std::string& label, bool pressed) {
    // Follows the same layers as roundButton, with rounded boxes in place of circles and measures
    // taken from the height. Box sizes are half extents, so half and inner are distances from the
    // centre to the edges.
    Image img(w, h);
    View v = pixelView();
    double rr = h * 0.42;
    Vec2 c{w / 2.0, h / 2.0 - (pressed ? 0 : h * 0.03)};
    Vec2 half{w / 2.0 - h * 0.08, h / 2.0 - h * 0.12};
    if (!pressed) paint(img, v, box({w / 2.0, h / 2.0 + h * 0.05}, half, 0, rr), flat({0, 0, 0, 0.45}));
    Style rim = shaded(pressed ? scale(base, 0.45) : scale(base, 0.7), h * 0.1, h * 0.03, kInk);
    rim.specular = 0.5;
    paint(img, v, box(c, half, 0, rr), rim);
    // The face is inset by 7% of the height on each side, and its corner radius is reduced by the
    // same amount below. Keep the two equal, or the rim would change width around the corners.
    Vec2 inner{half.x - h * 0.07, half.y - h * 0.07};
    Style body = shaded(pressed ? scale(base, 0.72) : base, h * (pressed ? 0.2 : 0.35));
    body.specular = pressed ? 0.1 : 0.4;
    paint(img, v, box(c, inner, 0, rr - h * 0.07), body);
    if (!pressed) {
        paint(img, v, box(c + Vec2{0, -inner.y * 0.5}, {inner.x * 0.92, inner.y * 0.32}, 0, inner.y * 0.3),
              flat({1, 1, 1, 0.25}));
    } else {
        Image sh(w, h);
        paint(sh, v, subtract(box(c, inner, 0, rr - h * 0.07), box(c + Vec2{0, h * 0.06}, inner, 0, rr - h * 0.07)),
              flat({0, 0, 0, 0.55}));
        sh.blur(4);
        img.draw(sh, 0, 0);
    }
    // The label may fill 85% of the face's width and 75% of its height, since inner holds half
    // sizes. A 300 by 110 button allows 226 by 51 pixels. The outline width passed here must match
    // the one given to renderText, so that the text measured is the text drawn. The pressed state
    // plays no part, so both pictures get the same letter size.
    int size = fitSize(fonts::kSansBold, label, static_cast<int>(inner.x * 1.7), static_cast<int>(inner.y * 1.5),
                       std::max(2, h / 28));
    Image text =
        renderText(fonts::kSansBold, size, label, pressed ? hex(0xfff2b0) : hex(0xffffff), std::max(2, h / 28), kInk);
    drawCentred(img, text, c.x, c.y + (pressed ? h * 0.02 : 0));
    return img;
}

// An arrow pad of the joystick: vertical (left/right) or horizontal (up/down).
Image arrowPad(int w, int h, double dirAngle, bool pressed) {
    // The direction is in radians with y downwards: 0 points right and -pi/2 points up. Measures
    // come from the shorter side, so the tall and the wide pads get arrows of equal size. Released
    // colours are half transparent, to let the scene show through; pressed ones are nearly solid.
    Image img(w, h);
    View v = pixelView();
    Vec2 c{w / 2.0, h / 2.0};
    double half = std::min(w, h) * 0.44;
    Rgba base = pressed ? hex(0xffb030, 0.9) : hex(0xe8eef8, 0.55);
    Style pad = shaded(pressed ? hex(0x6a3a08, 0.85) : hex(0x1a2030, 0.55), half * 0.5, 2.5,
                       pressed ? hex(0xffd070) : hex(0xffffff, 0.6));
    paint(img, v, box(c, {w / 2.0 - 3, h / 2.0 - 3}, 0, half * 0.9), pad);
    // n is d turned by a quarter, which lets one triangle serve four directions. On a 64 by 280
    // pad s is about 23.9, so at angle 0 the tip lies 23.9 pixels right of the centre and the base
    // 13.2 pixels left of it, reaching 19.1 pixels up and down.
    Vec2 d = fromAngle(dirAngle), n{-d.y, d.x};
    double s = half * 0.85;
    std::vector<Vec2> tri = {c + d * s, c - d * (s * 0.55) + n * (s * 0.8), c - d * (s * 0.55) - n * (s * 0.8)};
    Style arrow = shaded(base, s * 0.3, 2.5, hex(0x0a0c14, 0.8));
    arrow.specular = 0.4;
    paint(img, v, polygon(tri, s * 0.1), arrow);
    if (pressed) glow(img, c, half * 2.2, hex(0xffa020), 0.45);
    return img;
}

// Built from faint translucent layers so that it does not hide the scene behind. The two bars of
// the cross overlap at the centre, and the hub is painted last to sit on top of that brighter
// square.
Image joystickBack(int s) {
    Image img(s, s);
    View v = pixelView();
    Vec2 c{s / 2.0, s / 2.0};
    paint(img, v, circle(c, s * 0.48), shaded(hex(0x101828, 0.45), s * 0.2, 3, hex(0xffffff, 0.35)));
    paint(img, v, ring(c, s * 0.36, 3), flat(hex(0xffffff, 0.18)));
    paint(img, v, box(c, {s * 0.36, s * 0.1}, 0, s * 0.05), flat(hex(0xffffff, 0.12)));
    paint(img, v, box(c, {s * 0.1, s * 0.36}, 0, s * 0.05), flat(hex(0xffffff, 0.12)));
    paint(img, v, circle(c, s * 0.1), shaded(hex(0x8090b0, 0.5), s * 0.1));
    return img;
}

// ---- banners ---------------------------------------------------------------------

Image burstBanner(int w, int h, const std::string& word, Rgba top, Rgba bottom, Rgba burst) {
    // Draws a spiky star stretched to the picture's shape, a lighter ellipse to set off the
    // letters, then the word fitted to 86% of the width and 70% of the height.
    Image img(w, h);
    Vec2 c{w / 2.0, h / 2.0};
    std::vector<Vec2> star;
    // The seed depends on the word's length alone, so a banner keeps the same spikes from run to
    // run. Changing the length of a word reshapes its burst; two words of equal length share one.
    Rng r(static_cast<uint64_t>(word.size()) * 77);
    int n = 22;
    for (int i = 0; i < n * 2; ++i) {
        double ang = i * dm::kPi / n;
        // Odd points are the valleys at a fixed 0.62; even points are the tips, varied between
        // 0.90 and 1.04. A random number is drawn for tips only, so adding a draw for valleys
        // would change the whole star.
        double rad = i % 2 ? 0.62 : 0.98 + r.range(-0.08, 0.06);
        star.push_back(c + Vec2{dm::cos(ang) * rad * w * 0.5, dm::sin(ang) * rad * h * 0.5});
    }
    paint(img, pixelView(), polygon(star), shaded(burst, h * 0.12, 4, kInk));
    paint(img, pixelView(), ellipse(c, w * 0.34, h * 0.3, 0), flat(withAlpha(scale(burst, 1.3), 0.5)));
    int size = fitSize(kTitleFont, word, static_cast<int>(w * 0.86), static_cast<int>(h * 0.7), 8);
    // The outline grows with the letters but never falls below 4: size 140 gives 10, size 42 gives
    // 4.
    Image text = renderTitle(kTitleFont, size, word, top, bottom, std::max(4, size / 14), kInk, 6);
    drawCentred(img, text, c.x, c.y);
    return img;
}

Image versus() {
    const int w = 640, h = 448;
    Image img(w, h);
    Vec2 c{w / 2.0, h / 2.0};
    // Lightning bolt behind the letters.
    paint(img, pixelView(),
          polygon({{w * 0.58, 10},
                   {w * 0.3, h * 0.52},
                   {w * 0.48, h * 0.52},
                   {w * 0.36, h - 10.0},
                   {w * 0.74, h * 0.42},
                   {w * 0.54, h * 0.42}}),
          shaded(hex(0xffe040), 40, 5, kInk));
    // The glow goes over the bolt but under the letters, which keeps their colours unwashed.
    glow(img, c, w * 0.5, hex(0xff8020), 0.5);
    Image v = renderTitle(kTitleFont, 300, "VS", hex(0xffffff), hex(0xff3a20), 12, kInk, 10);
    // The title is rendered at a fixed size and then shrunk if it exceeds 95% of either side; the
    // limit of 1 prevents enlarging. A title 760 pixels wide, for example, gets 608 / 760 = 0.8.
    // The position below uses the scaled size to keep it centred.
    double sc = std::min(1.0, std::min(w * 0.95 / v.width(), h * 0.95 / v.height()));
    img.drawScaled(v, c.x - v.width() * sc / 2, c.y - v.height() * sc / 2, sc);
    return img;
}

// Two twelve-pointed stars, the yellow one smaller and turned by 0.1 radian so that the spikes do
// not line up. Its tips reach 19.2 pixels, while the orange edge at that angle lies about 21
// pixels out, so they stay inside. In this file an unqualified pow finds this function, not the
// one from the maths header.
Image pow() {
    const int s = 64;
    Image img(s, s);
    Vec2 c{s / 2.0, s / 2.0};
    std::vector<Vec2> star, inner;
    for (int i = 0; i < 24; ++i) {
        double ang = i * dm::kPi / 12;
        star.push_back(c + fromAngle(ang, i % 2 ? s * 0.22 : s * 0.48));
        inner.push_back(c + fromAngle(ang + 0.1, i % 2 ? s * 0.13 : s * 0.3));
    }
    paint(img, pixelView(), polygon(star), shaded(hex(0xff6a1a), 10, 1.5, hex(0x3a0a00)));
    paint(img, pixelView(), polygon(inner), shaded(hex(0xfff060), 6));
    glow(img, c, s * 0.3, hex(0xffffff), 0.6);
    return img;
}

Image winMarker() {
    const int s = 48;
    Image img(s, s);
    Vec2 c{s / 2.0, s / 2.0};
    Style medal = shaded(hex(0xf0b020), 12, 2, kInk);
    medal.specular = 0.6;
    paint(img, pixelView(), circle(c, s * 0.44), medal);
    std::vector<Vec2> star;
    // Ten points 36 degrees apart alternate between tip and valley, giving five tips. Starting at
    // -pi/2 makes the first one point straight up.
    for (int k = 0; k < 10; ++k)
        star.push_back(c + fromAngle(-dm::kPi / 2 + k * dm::kPi / 5, k % 2 ? s * 0.13 : s * 0.31));
    paint(img, pixelView(), polygon(star), shaded(hex(0xfff4b0), 5, 1, hex(0x6a4000)));
    return img;
}

Image shadowEllipse() {
    const int w = 256, h = 64;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Half a pixel is added to sample at pixel centres, which keeps the shadow symmetric.
            // Dividing by the half sizes makes d equal 1 on the ellipse that touches the picture's
            // edges.
            double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            double d = std::sqrt(dx * dx + dy * dy);
            double a = dm::clamp(1.0 - d, 0, 1);
            // The shadow holds its full 0.75 opacity up to d = 0.3 and fades smoothly to nothing
            // at d = 1. Halfway, at d = 0.65, a is 0.35 and the opacity 0.375. The clamp above
            // keeps the corners, where d exceeds 1, empty.
            img.blend(x, y, {0, 0, 0, 1}, 0.75 * dm::smoothstep(0.0, 0.7, a));
        }
    return img;
}

Image waitSign() {
    const int s = 128;
    Image img(s, s);
    Vec2 c{s / 2.0, s / 2.0};
    for (int i = 0; i < 12; ++i) {
        double ang = -dm::kPi / 2 + i * dm::kTwoPi / 12;
        double a = 0.2 + 0.8 * i / 11.0;
        Vec2 p = c + fromAngle(ang, s * 0.36);
        paint(img, pixelView(), circle(p, s * (0.05 + 0.035 * i / 11.0)),
              shaded(withAlpha(hex(0xffd060), a), s * 0.06, 1.2, withAlpha(hex(0x3a1a00), a)));
    }
    return img;
}

// Gauges: the fill picture is drawn full; the game crops it to the value.
Image healthBar(int w, int h, Rgba top, Rgba bottom) {
    // Pixels are written directly and all have alpha 1, with square ends, so a crop at any width
    // leaves a solid bar.
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        double t = (y + 0.5) / h;
        Rgba c = mixc(top, bottom, t);
        // A white sheen on the top 35% of the bar, strongest at the upper edge and gone at t =
        // 0.35, so no seam shows where it stops. At t = 0.175 the white share is 0.175.
        if (t < 0.35) c = mixc(c, {1, 1, 1, 1}, 0.35 * (1 - t / 0.35));
        for (int x = 0; x < w; ++x) {
            // Using x + y gives diagonal stripes, 8 pixels at full brightness and 8 at 92%.
            double stripe = std::fmod(x + y, 16.0) < 8 ? 1.0 : 0.92;
            Rgba k = scale(c, stripe);
            float* p = img.at(x, y);
            p[0] = static_cast<float>(k.r);
            p[1] = static_cast<float>(k.g);
            p[2] = static_cast<float>(k.b);
            p[3] = 1;
        }
    }
    return img;
}

Image healthBarBack(int w, int h) {
    Image img(w, h);
    // Light metal so that a tint shows through; a dark groove inside.
    paint(img, pixelView(), box({w / 2.0, h / 2.0}, {w / 2.0, h / 2.0}, 0, h * 0.3), shaded(hex(0xd8dce4), h * 0.4));
    paint(img, pixelView(), box({w / 2.0, h / 2.0}, {w / 2.0 - 3, h / 2.0 - 3}, 0, h * 0.22), flat(hex(0x30343c)));
    // The step is a whole number: 512 / 10 gives 51, with marks at 0, 51 and so on up to 510. The
    // width must be at least 10, because a step of 0 would never end the loop. The marks stop one
    // pixel short of the groove's upper and lower edges.
    for (int x = 0; x < w; x += w / 10)
        paint(img, pixelView(), box({static_cast<double>(x), h / 2.0}, {0.8, h / 2.0 - 4}), flat(hex(0x484c56)));
    return img;
}

struct ButtonDef {
    game::assets::Button pictures;
    Rgba colour;
    int kind;  // 0 fist, 1 boot, 2 bolt, 3 arrow, 4 shield
};

}  // namespace

// Queues the work without drawing: each job pairs a name with a function that renders its pictures
// when called with the output root. The functions capture nothing and keep their pictures local,
// so they do not depend on one another's order. File names come from game::assets, and prepare
// turns root and name into the path for savePng.
void addInterfaceJobs(std::vector<Job>& jobs) {
    jobs.push_back({"attack buttons", [](const std::string& root) {
                        const ButtonDef defs[5] = {{game::assets::kPunchButton, hex(0xd83030), 0},
                                                   {game::assets::kKickButton, hex(0x2e6ad8), 1},
                                                   {game::assets::kPowerButton, hex(0xf0a020), 2},
                                                   {game::assets::kJumpButton, hex(0x30a848), 3},
                                                   {game::assets::kBlockButton, hex(0x8a58c8), 4}};
                        for (const ButtonDef& d : defs)
                            for (int pressed = 0; pressed < 2; ++pressed) {
                                // Copied to a local so that the icon function can capture the
                                // plain number by value.
                                int kind = d.kind;
                                Image img =
                                    roundButton(128, d.colour, pressed != 0, [kind](Image& im, Vec2 c, double s) {
                                        Rgba ic = hex(0xfff8ec);
                                        switch (kind) {
                                            // The fist is drawn 1.3 times larger than the other
                                            // icons; on this 128 pixel button s is about 59.1, so
                                            // it gets 76.9. A new kind needs its own case, as
                                            // unlisted values fall through to the shield.
                                            case 0: iconFist(im, c, s * 1.3, ic); break;
                                            case 1: iconBoot(im, c, s, ic); break;
                                            case 2: iconBolt(im, c, s, hex(0xfff4a0)); break;
                                            case 3: iconArrowUp(im, c, s, ic); break;
                                            default: iconShield(im, c, s, ic); break;
                                        }
                                    });
                                savePng(img, prepare(root, pressed ? d.pictures.down : d.pictures.up));
                            }
                    }});
    jobs.push_back(
        {"pause button", [](const std::string& root) {
             for (int pressed = 0; pressed < 2; ++pressed) {
                 Image img = roundButton(96, hex(0x3a4458), pressed != 0,
                                         [](Image& im, Vec2 c, double s) { iconPause(im, c, s, hex(0xf4f4f4)); });
                 savePng(img, prepare(root, pressed ? game::assets::kPauseButton.down : game::assets::kPauseButton.up));
             }
         }});
    jobs.push_back({"menu buttons", [](const std::string& root) {
                        struct P {
                            game::assets::Button pictures;
                            const char* label;
                            Rgba c;
                            int w, h;
                        };
                        const P pills[3] = {{game::assets::kBackButton, "BACK", hex(0xc03030), 256, 128},
                                            {game::assets::kPlayAgainButton, "PLAY AGAIN", hex(0x2a9a48), 256, 128},
                                            {game::assets::kPlayButton, "PLAY", hex(0xf09020), 300, 110}};
                        for (const P& p : pills)
                            for (int pressed = 0; pressed < 2; ++pressed)
                                savePng(pillButton(p.w, p.h, p.c, p.label, pressed != 0),
                                        prepare(root, pressed ? p.pictures.down : p.pictures.up));
                    }});
    jobs.push_back({"joystick", [](const std::string& root) {
                        struct A {
                            game::assets::Button pictures;
                            double angle;
                            bool vertical;
                        };
                        // The flag describes the pad's shape, not the arrow's direction: left and
                        // right sit on tall 64 by 280 pads, up and down on wide 280 by 64 ones.
                        const A arrows[4] = {{game::assets::kLeftArrow, dm::kPi, true},
                                             {game::assets::kRightArrow, 0, true},
                                             {game::assets::kUpArrow, -dm::kPi / 2, false},
                                             {game::assets::kDownArrow, dm::kPi / 2, false}};
                        for (const A& a : arrows)
                            for (int pressed = 0; pressed < 2; ++pressed) {
                                Image img = a.vertical ? arrowPad(64, 280, a.angle, pressed != 0)
                                                       : arrowPad(280, 64, a.angle, pressed != 0);
                                savePng(img, prepare(root, pressed ? a.pictures.down : a.pictures.up));
                            }
                        savePng(joystickBack(256), prepare(root, game::assets::kJoystickBack));
                    }});
    jobs.push_back({"banners", [](const std::string& root) {
                        savePng(burstBanner(440, 320, "FIGHT!", hex(0xffffff), hex(0xffd030), hex(0xe02a1a)),
                                prepare(root, game::assets::kFightBanner));
                        savePng(burstBanner(900, 310, "FINISH HIM!", hex(0xffffff), hex(0xff5030), hex(0x6a1ab0)),
                                prepare(root, game::assets::kFinishBanner));
                        // Unlike the two banners, this title is saved just as renderTitle returns
                        // it, without a canvas of set size, so changing the text or font size can
                        // change the picture's dimensions.
                        Image title = renderTitle(kTitleFont, 32, "CHOOSE YOUR FIGHTERS", hex(0xfff4a0), hex(0xff8a20),
                                                  3, kInk, 3);
                        savePng(title, prepare(root, game::assets::kSelectTitle));
                    }});
    jobs.push_back(
        {"hud pictures", [](const std::string& root) {
             savePng(versus(), prepare(root, game::assets::kVersus));
             savePng(pow(), prepare(root, game::assets::kHitBox));
             savePng(winMarker(), prepare(root, game::assets::kWinMarker));
             savePng(shadowEllipse(), prepare(root, game::assets::kShadow));
             savePng(waitSign(), prepare(root, game::assets::kWaitSign));
             // The health fill and its back are both 512 by 32 and should change together, so that
             // the crop lines up with the groove and marks.
             savePng(healthBar(512, 32, hex(0x9af040), hex(0x2a9a20)), prepare(root, game::assets::kHealthBar));
             savePng(healthBarBack(512, 32), prepare(root, game::assets::kHealthBarBack));
             savePng(healthBar(256, 32, hex(0x8ae8ff), hex(0x1a5ad8)), prepare(root, game::assets::kPowerBar));
         }});
}

// The program's icon for desktops and menus: the punch button's fist on a round-cornered
// tile, drawn afresh at each size so that small icons stay sharp.
void writeProgramIcon(const std::string& path, int size) {
    // The path goes straight to savePng rather than through prepare, so the caller supplies the
    // complete file name.
    Image img(size, size);
    const double s = size;
    Image tile(size, size);
    verticalGradient(tile, {{0, hex(0xf2a33a)}, {0.55, hex(0xd8452b)}, {1, hex(0x7a1a22)}});
    Image mask(size, size);
    paint(mask, pixelView(), box({s / 2, s / 2}, {s * 0.46, s * 0.46}, 0, s * 0.16), flat({1, 1, 1, 1}));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float a = mask.at(x, y)[3];
            float* t = tile.at(x, y);
            // Scaling colour together with alpha makes the tile fade out fully at its rounded
            // edge; scaling alpha alone would leave colour in pixels the mask does not cover.
            for (int k = 0; k < 4; ++k) t[k] *= a;
        }
    // The shadow is drawn before the tile so that it shows just around the edge. Both divisions
    // are whole-number ones: size 256 gives 5 and 4, while size 32 gives 0 for both, which the
    // minimum of 1 raises so that small icons keep a shadow.
    img.draw(tile.shadow(std::max(1, size / 48), {0, 0, 0, 0.5}), 0, std::max(1, size / 64));
    img.draw(tile, 0, 0);
    // Subtracting the smaller box leaves a frame 3% of the size wide, 7.68 pixels at 256. The
    // corner radius shrinks by the same 3%, which keeps the width even round the corners.
    paint(img, pixelView(),
          subtract(box({s / 2, s / 2}, {s * 0.46, s * 0.46}, 0, s * 0.16),
                   box({s / 2, s / 2}, {s * 0.43, s * 0.43}, 0, s * 0.13)),
          flat(withAlpha(kInk, 0.85)));
    // Painted before the fist, so the light sits behind it and lifts it off the tile.
    glow(img, {s * 0.5, s * 0.46}, s * 0.36, hex(0xfff1b8), 0.35);
    iconFist(img, {s * 0.52, s * 0.52}, s * 0.78, hex(0xf4d2b0));
    savePng(img, path);
}

}  // namespace ag
