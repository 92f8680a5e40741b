// Arenas (drawn for the 2272 x 960 the fight shows them at, floor along the
// bottom edge, horizon and scenery in the lower half that is on screen), the
// selection backdrop, the loading rays, the splash pictures and the home screen.
#include <algorithm>
#include <cmath>

#include "assets.h"
#include "detmath.h"
#include "fighter.h"
#include "game/assets.h"
#include "output.h"
#include "rng.h"
#include "text.h"

namespace ag {

namespace {

// Both sizes are baked into coordinates all over the arena functions: the vanishing point 1136 is
// half of kArenaW, and scenery is placed at absolute pixels. A change here has to be followed
// through by hand.
constexpr int kArenaW = 2272, kArenaH = 960;
// Several literals depend on this value. The 190.0 in the floor shaders is kArenaH - kHorizon, the
// 120.0 in the desert haze is kHorizon - 650, and the sky gradients stop changing at 0.8 of the
// height, which is row 768.
constexpr int kHorizon = 770;  // the back edge of the floor

// An absolute path, so the machine that runs the tool needs this font installed there. The splash,
// home screen, maker logo and maker ball all render their lettering with it.
const char* kTitleFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";

// Overwrites the pixel and makes it opaque, where img.blend would mix with what is there. It does
// no range check itself, so callers stay inside the image.
void setPixel(Image& img, int x, int y, Rgba c) {
    float* p = img.at(x, y);
    p[0] = static_cast<float>(c.r);
    p[1] = static_cast<float>(c.g);
    p[2] = static_cast<float>(c.b);
    p[3] = 1.0f;
}

// A ridge line: height above the baseline at x, from octaves of noise.
double ridge(double x, double scale, uint32_t seed, double sharp) {
    // Plain noise gives rounded hills. The second term folds its noise around 0.5, so the height
    // peaks in a crease wherever the noise crosses 0.5, and sharp slides from the first shape (0)
    // to the second (1).
    double n = fbm(x / scale, 0.5, 5, seed);
    double r = 1.0 - std::fabs(2.0 * fbm(x / (scale * 0.6), 3.5, 3, seed + 7) - 1.0);
    return dm::mix(n, r, sharp);
}

// Fills everything below a ridge silhouette with a colour that fades towards the
// haze colour near its top (atmospheric depth).
void mountains(Image& img, double baseY, double height, double width, uint32_t seed, Rgba body, Rgba top, double sharp,
               double rimLight = 0, Rgba rim = {1, 1, 1, 1}) {
    for (int x = 0; x < img.width(); ++x) {
        // The height is measured upwards while y grows downwards, hence the subtraction below.
        double h = ridge(x, width, seed, sharp);
        double yTop = baseY - h * height;
        // A second sample 3 pixels to the right gives the local slope; negative means the ridge
        // falls away to the right, and only those sides catch the rim light.
        double hl = ridge(x + 3, width, seed, sharp);
        double slope = (hl - h) * height;
        for (int y = std::max(0, static_cast<int>(yTop)); y < img.height(); ++y) {
            // Softens the silhouette. With yTop at 600.3, row 600 is covered 0.7 and row 601
            // fully.
            double cover = dm::clamp(y + 1 - yTop, 0, 1);
            // The haze colour gives way to the body colour over 80% of the height, so a height of
            // 190 takes 153 pixels. The + 1 keeps the divisor above zero for a height of 0.
            double t = dm::clamp((y - yTop) / (height * 0.8 + 1), 0, 1);
            Rgba c = mixc(top, body, t);
            double n = fbm(x * 0.02, y * 0.02, 3, seed + 3);
            c = scale(c, 0.9 + 0.2 * n);
            // The rim fades out over six pixels: with rimLight 0.5 it is down to 0.25 three pixels
            // below the edge.
            if (rimLight > 0 && y - yTop < 6 && slope < 0) c = mixc(c, rim, rimLight * (1 - (y - yTop) / 6));
            img.blend(x, y, c, cover);
        }
    }
}

// Perspective floor: fn(u, v, y) gives the colour at floor coordinates
// (u across, v depth); depth grows towards the horizon.
template <class F>
void floorPlane(Image& img, int horizon, double vpX, F fn) {
    // Every pixel from the horizon down is overwritten. Scenery drawn earlier is cut off at that
    // row, and whatever stands on the floor has to be drawn after this call.
    for (int y = horizon; y < img.height(); ++y) {
        // Sampling at the pixel centre keeps dy at 0.5 or more, so the division below can't hit
        // zero. In the arenas v runs from 800 on the horizon row to about 2.1 on the bottom row.
        double dy = y + 0.5 - horizon;
        double v = 400.0 / dy;  // depth
        for (int x = 0; x < img.width(); ++x) {
            // This reduces to (x + 0.5 - vpX) / dy, so lines of constant u meet at vpX on the
            // horizon. On the bottom row of an arena u spans roughly -6 to 6.
            double u = (x + 0.5 - vpX) * v / 400.0;
            Rgba c = fn(u, v, y);
            setPixel(img, x, y, c);
        }
    }
}

void sunGlow(Image& img, Vec2 c, double r, Rgba core, Rgba halo) {
    // The two wide halos go under the disc; the last, small glow goes over it so that the edge of
    // the disc melts into the light.
    glow(img, c, r * 6, halo, 0.35);
    glow(img, c, r * 2.5, halo, 0.5);
    paint(img, pixelView(), circle(c, r), flat(core));
    glow(img, c, r * 1.2, {1, 1, 0.9, 1}, 0.3);
}

// ---- arena 1: temple courtyard at sunset ---------------------------------------

void pagoda(Image& img, double cx, double baseY, double s, Rgba dark, Rgba warm) {
    View v = pixelView();
    // y is the running top of what has been built so far and only moves up. At s = 1.2 from row
    // 770, the base takes 72 pixels and the five tiers about 286, so the spire starts near row 412
    // and ends near 340.
    double y = baseY;
    double w = 210 * s;
    paint(img, v, box({cx, y - 30 * s}, {w * 0.55, 30 * s}), flat(dark));
    y -= 60 * s;
    for (int tier = 0; tier < 5; ++tier) {
        // Each tier loses 15% of the base width, ending at 40% for the fifth. Raising the tier
        // count to 7 or more would take this to a tenth of the width and then below zero.
        double tw = w * (1.0 - tier * 0.15);
        // Curved roof.
        std::vector<Vec2> roof = {{cx - tw * 0.75, y + 4 * s}, {cx - tw * 0.5, y - 10 * s},
                                  {cx + tw * 0.5, y - 10 * s}, {cx + tw * 0.75, y + 4 * s},
                                  {cx + tw * 0.55, y - 2 * s}, {cx - tw * 0.55, y - 2 * s}};
        paint(img, v,
              polygon({{cx - tw * 0.78, y + 6 * s},
                       {cx - tw * 0.45, y - 14 * s},
                       {cx + tw * 0.45, y - 14 * s},
                       {cx + tw * 0.78, y + 6 * s},
                       {cx + tw * 0.4, y - 4 * s},
                       {cx - tw * 0.4, y - 4 * s}}),
              flat(dark));
        // The wall stands on top of the roof slab, from y - 14 * s upwards, and gets lower with
        // each tier: 42, 37.8, 33.6 and so on, times s.
        double wall = 42 * s * (1.0 - tier * 0.1);
        paint(img, v, box({cx, y - 14 * s - wall / 2}, {tw * 0.33, wall / 2}), flat(dark));
        // Lit windows.
        for (int i = -1; i <= 1; ++i)
            paint(img, v, box({cx + i * tw * 0.2, y - 14 * s - wall * 0.5}, {tw * 0.05, wall * 0.25}), flat(warm));
        glow(img, {cx, y - 14 * s - wall * 0.5}, tw * 0.4, warm, 0.15);
        (void)roof;
        // Moves up by the slab and the wall just drawn, so the next roof starts at the top of this
        // wall. It must match the offsets used above.
        y -= 14 * s + wall;
    }
    paint(img, v, capsule({cx, y}, {cx, y - 60 * s}, 3 * s, 1.5 * s), flat(dark));
}

void pine(Image& img, double x, double baseY, double h, Rgba c) {
    View v = pixelView();
    paint(img, v, box({x, baseY - h * 0.15}, {h * 0.03, h * 0.15}), flat(c));
    // Boughs start at 0.2, 0.4, 0.6 and 0.8 of h and are 0.28 * h tall, so each overlaps the next
    // by 0.08 * h and no sky shows between them. The tip therefore ends at 1.08 * h.
    for (int i = 0; i < 4; ++i) {
        double y = baseY - h * (0.2 + i * 0.2);
        double w = h * (0.35 - i * 0.07);
        paint(img, v, polygon({{x - w, y}, {x + w, y}, {x + w * 0.2, y - h * 0.28}, {x - w * 0.2, y - h * 0.28}}, 2),
              flat(c));
    }
}

void lantern(Image& img, double x, double baseY, double s) {
    View v = pixelView();
    Rgba stone = hex(0x3a2c2a);
    paint(img, v, box({x, baseY - 40 * s}, {5 * s, 40 * s}), shaded(stone, 4 * s));
    paint(img, v, box({x, baseY - 95 * s}, {16 * s, 15 * s}, 0, 3 * s), shaded(hex(0x4a3832), 6 * s));
    // The flame panel is smaller than the housing painted just before it, which leaves a stone
    // frame around the light.
    paint(img, v, box({x, baseY - 95 * s}, {9 * s, 9 * s}), flat(hex(0xffd070)));
    paint(img, v, polygon({{x - 26 * s, baseY - 110 * s}, {x + 26 * s, baseY - 110 * s}, {x, baseY - 130 * s}}, 2 * s),
          shaded(stone, 8 * s));
    // Drawn last so that the light spills over the stone as well as the surroundings.
    glow(img, {x, baseY - 95 * s}, 90 * s, hex(0xffa040), 0.45);
}

Image arenaSunset() {
    Image img(kArenaW, kArenaH);
    // Painted strictly back to front: sky, clouds, sun, ridges, buildings and trees, balustrade,
    // floor, then the lanterns that stand on the floor.
    verticalGradient(img, {{0.0, hex(0x1a1036)},
                           {0.45, hex(0x4a2060)},
                           {0.62, hex(0xb03c5c)},
                           {0.74, hex(0xf07a48)},
                           {0.8, hex(0xffc070)},
                           {1.0, hex(0xffc070)}});
    // Wisps of cloud.
    for (int y = 300; y < 700; ++y)
        for (int x = 0; x < kArenaW; ++x) {
            // The noise is sampled about five times more finely in y than in x, which stretches
            // the clouds into horizontal wisps.
            double n = fbm(x * 0.0025, y * 0.012, 4, 11);
            // The second factor is 1 at row 560 and drops to 0 at row 300, so the clouds have no
            // visible upper border.
            double band = dm::smoothstep(0.55, 0.75, n) * (1 - std::fabs((y - 560) / 260.0));
            if (band > 0) img.blend(x, y, hex(0xffa0a0), band * 0.35);
        }
    sunGlow(img, {1450, 690}, 70, hex(0xfff0c0), hex(0xff9050));
    mountains(img, 740, 190, 420, 21, hex(0x6a3a70), hex(0xb06080), 0.3);
    mountains(img, 770, 110, 260, 22, hex(0x3a1c40), hex(0x7a3a58), 0.55, 0.5, hex(0xff9a60));
    Rgba dark = hex(0x24101e);
    pagoda(img, 520, kHorizon, 1.2, dark, hex(0xffc060));
    // The remainders only scatter the heights without a random generator: 170, 207, 184, 221, 198,
    // 175 and 212 pixels.
    for (int i = 0; i < 7; ++i)
        pine(img, 1750 + i * 70 + (i % 2) * 20, kHorizon + 2, 170 + (i * 37) % 60, hex(0x2a1222));
    for (int i = 0; i < 4; ++i) pine(img, 40 + i * 80, kHorizon + 2, 150 + (i * 53) % 50, hex(0x2a1222));
    // Stone balustrade along the back of the courtyard.
    View v = pixelView();
    // The rail covers rows 739 to 749 and the posts below it rows 746 to 770, so they overlap the
    // rail and end exactly at the floor.
    paint(img, v, box({kArenaW / 2.0, kHorizon - 26.0}, {kArenaW / 2.0, 5}), shaded(hex(0x6a4a48), 3));
    for (int x = 12; x < kArenaW; x += 46)
        paint(img, v, box({static_cast<double>(x), kHorizon - 12.0}, {6, 12}, 0, 2), shaded(hex(0x5a3c3c), 4));
    floorPlane(img, kHorizon, 1136, [](double u, double v, int y) {
        double tile = 1.1;
        double fu = u / tile, fv = v / tile;
        // gu and gv are the position inside a tile, 0 to 1. floor is used rather than a plain cast
        // because u is negative left of the vanishing point, where a cast would round towards zero
        // and make a double-width tile.
        double gu = fu - std::floor(fu), gv = fv - std::floor(fv);
        int iu = static_cast<int>(std::floor(fu)), iv = static_cast<int>(std::floor(fv));
        // Hashing the tile indices gives one constant tone for the whole tile, and the same tone
        // on every run.
        double var = hash2(iu, iv, 77);
        Rgba base = mixc(hex(0x8a6a60), hex(0xa88070), var);
        // Distance to the nearest of the four tile edges: 0 on a joint, 0.5 in the centre.
        double grout = std::min(std::min(gu, 1 - gu), std::min(gv, 1 - gv));
        double lineW = 0.03 * v;  // grout lines fade into the distance
        double g = dm::smoothstep(0.0, std::max(0.02, lineW), grout);
        // Far joints would be thinner than a pixel and flicker into patterns, so their strength
        // falls with 1.6 / v: about 0.76 on the front row, but 0.1 at v = 16.
        Rgba c = mixc(hex(0x4a3430), base, dm::mix(1.0, g, dm::clamp(1.6 / v, 0, 1)));
        c = scale(c, 0.85 + 0.25 * fbm(u * 3, v * 3, 2, 5));
        // Warm sky reflected near the horizon, shade at the front.
        double t = dm::clamp((y - kHorizon) / 190.0, 0, 1);
        // At the horizon (t = 0) the tile takes 35% of the sky colour. At the front it takes none
        // and is darkened by about 12%, 0.4 of the way to 0.7.
        c = mixc(mixc(c, hex(0xffb070), 0.35 * (1 - t)), scale(c, 0.7), t * 0.4);
        return c;
    });
    // After floorPlane, which would otherwise have painted over everything below row 770.
    lantern(img, 300, kHorizon + 40, 1.0);
    lantern(img, 1972, kHorizon + 40, 1.0);
    return img;
}

// ---- arena 2: city rooftops at night ---------------------------------------------

Image arenaNight() {
    Image img(kArenaW, kArenaH);
    verticalGradient(
        img,
        {{0.0, hex(0x04040e)}, {0.5, hex(0x0c1030)}, {0.7, hex(0x241a50)}, {0.8, hex(0x5a2a6a)}, {1.0, hex(0x5a2a6a)}});
    // The seed is fixed, so the sky is repeatable. All stars share this one sequence, and an extra
    // draw inside the loop would move every star after it.
    Rng rng(4242);
    for (int i = 0; i < 900; ++i) {
        double x = rng.range(0, kArenaW), y = rng.range(0, 640);
        double b = rng.range(0.3, 1.0);
        img.addLight(static_cast<int>(x), static_cast<int>(y), {1, 1, 1, 1}, b * 0.8);
        // Only the brightest stars, roughly one in nine if the range is evenly spread, get a small
        // halo.
        if (b > 0.92) glow(img, {x, y}, 4, {0.8, 0.9, 1, 1}, 0.5);
    }
    // Moon.
    glow(img, {1620, 530}, 260, hex(0x6070c0), 0.3);
    paint(img, pixelView(), circle({1620, 530}, 58), shaded(hex(0xeef0ff), 58));
    paint(img, pixelView(), circle({1600, 515}, 12), flat(hex(0xc8cce8, 0.7)));
    paint(img, pixelView(), circle({1642, 550}, 8), flat(hex(0xc8cce8, 0.7)));
    // Three layers of buildings, far to near.
    struct Layer {
        int seed;
        double minH, maxH, minW, maxW;
        Rgba c;
        // The share of windows that are lit, from 0 to 1. It is also a divisor for the brightness,
        // so it has to be above 0 for a window to be drawn.
        double lit;
    };
    Layer layers[3] = {{1, 90, 170, 60, 140, hex(0x1a1a3c), 0.25},
                       {2, 60, 140, 80, 180, hex(0x12122a), 0.35},
                       {3, 40, 130, 120, 240, hex(0x0a0a18), 0.45}};
    for (int li = 0; li < 3; ++li) {
        const Layer& L = layers[li];
        // Each layer has its own generator, so changing the buildings of one layer leaves the
        // other two as they were.
        Rng r(100 + L.seed);
        double x = -20;
        while (x < kArenaW) {
            double w = r.range(L.minW, L.maxW), h = r.range(L.minH, L.maxH);
            double base = kHorizon - li * 6;
            // The far layer gets 30 extra pixels so that its roofs still show above the nearer
            // layers. The feet end between rows 758 and 770, behind the parapet that is painted
            // later over rows 748 to 772.
            double top = base - h - (li == 0 ? 30 : 0);
            paint(img, pixelView(), box({x + w / 2, (top + base) / 2}, {w / 2, (base - top) / 2}), flat(L.c));
            // Windows.
            for (double wy = top + 10; wy < base - 8; wy += 14)
                for (double wx = x + 8; wx < x + w - 8; wx += 12) {
                    // The hash depends on the window's pixel position, not on the generator, so
                    // the windows use up no random draws and the building layout doesn't depend on
                    // them.
                    double hsh = hash2(static_cast<int>(wx), static_cast<int>(wy), L.seed);
                    if (hsh < L.lit) {
                        // One hash value decides everything: below L.lit the window is lit, in the
                        // lowest fifth of that it is blue, and its size sets the brightness. For
                        // lit 0.25, a hash of 0.2 gives a yellow window at 0.92 brightness, while
                        // blue ones stay under 0.68.
                        Rgba wc = hsh < L.lit * 0.2 ? hex(0x80e0ff) : hex(0xffd880);
                        paint(img, pixelView(), box({wx, wy}, {3, 4}), flat(scale(wc, 0.6 + 0.4 * hsh / L.lit)));
                    }
                }
            // The layer test comes first, so the other layers skip this draw altogether. Swapping
            // the two conditions would change their sequences and with them the skyline.
            if (li == 2 && r.uniform() < 0.45) {
                // Neon sign on the roof.
                Rgba neon = r.uniform() < 0.5 ? hex(0xff40c0) : hex(0x40f0ff);
                double sw = w * 0.6;
                Vec2 c{x + w / 2, top - 18};
                paint(img, pixelView(), box(c, {sw / 2, 10}, 0, 4), flatOutlined({0, 0, 0, 0.8}, neon, 2.5));
                glow(img, c, sw * 0.8, neon, 0.35);
            }
            if (li == 1 && r.uniform() < 0.2) {
                // Water tower.
                double tx = x + w * 0.3;
                paint(img, pixelView(), box({tx, top - 30}, {18, 22}, 0, 6), flat(L.c));
                paint(img, pixelView(), box({tx - 12, top - 6}, {2, 8}), flat(L.c));
                paint(img, pixelView(), box({tx + 12, top - 6}, {2, 8}), flat(L.c));
            }
            // The gap may be negative, which lets neighbours overlap by up to 10 pixels. The
            // narrowest building is 60 wide, so x always advances and the loop ends.
            x += w + r.range(-10, 20);
        }
    }
    // Haze over the skyline.
    for (int y = 600; y < kHorizon; ++y) {
        // Squaring t keeps the haze faint high up and gathers it near the floor: halfway down it
        // is about 0.09, at the bottom almost 0.35. It tints the buildings too, but not the
        // parapet, which comes later.
        double t = (y - 600) / double(kHorizon - 600);
        for (int x = 0; x < kArenaW; ++x) img.blend(x, y, hex(0x6a3080), t * t * 0.35);
    }
    // Rooftop parapet.
    paint(img, pixelView(), box({kArenaW / 2.0, kHorizon - 10.0}, {kArenaW / 2.0, 12}), shaded(hex(0x2a2a38), 6));
    floorPlane(img, kHorizon, 1136, [](double u, double v, int y) {
        double n = fbm(u * 2.5, v * 2.5, 3, 31);
        Rgba c = scale(hex(0x2c2c3a), 0.8 + 0.35 * n);
        // Painted lines and wet reflections of the neon.
        double lane = std::fabs(std::fmod(std::fabs(u) + 1.5, 6.0) - 3.0);
        if (lane < 0.08) c = mixc(c, hex(0xd8c060), 0.6 * dm::clamp(2.0 / v, 0, 1));
        // Only the sign of the sine matters below: it splits the floor into alternating pink and
        // blue strips about 1.85 units wide, while the noise in wet decides where they show.
        double refl = 0.5 + 0.5 * dm::sin(u * 1.7 + 1.3);
        double wet = dm::smoothstep(0.6, 0.9, fbm(u * 0.6, v * 0.3, 3, 41));
        Rgba neon = refl > 0.5 ? hex(0xff40c0) : hex(0x40f0ff);
        double t = dm::clamp((y - kHorizon) / 190.0, 0, 1);
        c = mixc(c, neon, wet * 0.25 * (1 - t * 0.6));
        c = mixc(c, hex(0x5a2a6a), 0.4 * (1 - t));
        return c;
    });
    return img;
}

// ---- arena 3: desert canyon -----------------------------------------------------

void mesa(Image& img, double x0, double x1, double topY, double baseY, Rgba c, uint32_t seed) {
    // Only the loop is limited to the image; t is still measured from the real x0. A mesa from
    // -100 to 420 is thus already at t = 0.19, on its plateau, at the left border.
    for (int x = std::max(0, static_cast<int>(x0)); x < std::min(img.width(), static_cast<int>(x1)); ++x) {
        double t = (x - x0) / (x1 - x0);
        double edge = std::min(t, 1 - t);
        // The outer 12% on each side forms the cliffs: at t = 0.06 the rock has reached half its
        // height.
        double slope = dm::smoothstep(0.0, 0.12, edge);
        double top = dm::mix(baseY, topY + fbm(x * 0.05, 0, 2, seed) * 10, slope);
        for (int y = static_cast<int>(top); y < baseY + 2 && y < img.height(); ++y) {
            // Rock bands repeat about every 35 rows; the noise shifts them up and down so that
            // they don't run dead straight.
            double strata = 0.5 + 0.5 * dm::sin((y + fbm(x * 0.01, y * 0.01, 2, seed) * 30) * 0.18);
            Rgba col = scale(c, 0.82 + 0.18 * strata);
            double shade = t > 0.7 ? 0.8 : 1.0;  // the sun is to the left
            col = scale(col, shade);
            img.blend(x, y, col, dm::clamp(y + 1 - top, 0, 1));
        }
    }
}

void cactus(Image& img, double x, double baseY, double h) {
    View v = pixelView();
    // One style for all five pieces. Each arm is two capsules that share their elbow point, so the
    // joint is rounded and leaves no gap.
    Style st = shaded(hex(0x3a8a3a), h * 0.08, 2, hex(0x14301a));
    paint(img, v, capsule({x, baseY}, {x, baseY - h}, h * 0.09, h * 0.08), st);
    paint(img, v, capsule({x - h * 0.08, baseY - h * 0.45}, {x - h * 0.3, baseY - h * 0.5}, h * 0.06, h * 0.06), st);
    paint(img, v, capsule({x - h * 0.3, baseY - h * 0.5}, {x - h * 0.3, baseY - h * 0.8}, h * 0.06, h * 0.05), st);
    paint(img, v, capsule({x + h * 0.08, baseY - h * 0.6}, {x + h * 0.26, baseY - h * 0.62}, h * 0.055, h * 0.055), st);
    paint(img, v, capsule({x + h * 0.26, baseY - h * 0.62}, {x + h * 0.26, baseY - h * 0.85}, h * 0.055, h * 0.045),
          st);
}

Image arenaDesert() {
    Image img(kArenaW, kArenaH);
    verticalGradient(img, {{0.0, hex(0x1c5aa8)},
                           {0.5, hex(0x3a86d0)},
                           {0.72, hex(0x9acced)},
                           {0.8, hex(0xdcecf0)},
                           {1.0, hex(0xdcecf0)}});
    for (int y = 200; y < 680; ++y)
        for (int x = 0; x < kArenaW; ++x) {
            // Sampled more coarsely across than down, so the clouds come out wide and flat. The
            // sun is drawn afterwards and stays in front of them.
            double n = fbm(x * 0.003, y * 0.01, 5, 61);
            double c = dm::smoothstep(0.52, 0.72, n);
            if (c > 0) img.blend(x, y, {1, 1, 1, 1}, c * 0.85);
        }
    sunGlow(img, {380, 330}, 45, hex(0xfffff0), hex(0xfff0c0));
    mountains(img, 745, 120, 500, 71, hex(0xd0a0a0), hex(0xe8c8c8), 0.2);
    mesa(img, 700, 1150, 560, 760, hex(0xc8683a), 1);
    mesa(img, 1500, 2150, 600, 765, hex(0xb85a30), 2);
    mesa(img, -100, 420, 610, 765, hex(0xc06238), 3);
    // Haze at the foot of the mesas.
    for (int y = 650; y < kHorizon; ++y)
        for (int x = 0; x < kArenaW; ++x) img.blend(x, y, hex(0xf0d8c0), ((y - 650) / 120.0) * 0.35);
    // These stand 6 to 10 pixels below the horizon, and the floor that follows covers that part,
    // so the trunks meet the sand in a straight line.
    cactus(img, 1330, kHorizon + 10, 150);
    cactus(img, 260, kHorizon + 6, 110);
    cactus(img, 2150, kHorizon + 8, 130);
    floorPlane(img, kHorizon, 1136, [](double u, double v, int y) {
        // The noise inside the sine bends the ripples; without it they would be straight bands
        // parallel to the horizon.
        double ripple = 0.5 + 0.5 * dm::sin(v * 9 + fbm(u * 0.4, v * 0.4, 3, 81) * 8);
        double n = fbm(u * 2, v * 2, 3, 83);
        Rgba c = mixc(hex(0xd8a868), hex(0xf0c888), ripple * 0.6 + n * 0.4);
        double t = dm::clamp((y - kHorizon) / 190.0, 0, 1);
        c = mixc(mixc(c, hex(0xf0dcc0), 0.4 * (1 - t)), scale(c, 0.82), t * 0.5);
        return c;
    });
    // A few rocks on the sand.
    Rng r(91);
    for (int i = 0; i < 14; ++i) {
        double x = r.range(0, kArenaW), y = r.range(kHorizon + 15, kHorizon + 120);
        // Size follows the distance down from the horizon: 5.25 at row 785 and 21 at row 890, so
        // nearer rocks look larger.
        double s = (y - kHorizon) * 0.15 + 3;
        paint(img, pixelView(), ellipse({x, y}, s * 1.6, s, 0), shaded(hex(0xa06a48), s, 1, hex(0x4a2a18)));
    }
    return img;
}

// ---- menus and splash -------------------------------------------------------------

// The backdrop of character selection and the versus screen: red energy, rays, vignette.
Image kelvarroBack() {
    const int w = 1136, h = 640;
    Image img(w, h);
    Vec2 c{w * 0.72, h * 0.5};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec2 d = Vec2{x + 0.5, y + 0.5} - c;
            double r = length(d) / w;
            double ang = dm::atan2(d.y, d.x);
            // The factor on the angle has to be a whole number, or a seam would show on the left
            // of the centre where atan2 jumps from pi to -pi. The r term twists the 14 rays
            // slightly.
            double rays = 0.5 + 0.5 * dm::cos(ang * 14 + r * 3);
            Rgba base = mixc(hex(0x8a1a28), hex(0x14060e), dm::clamp(r * 1.6, 0, 1));
            base = mixc(base, hex(0xff6a30), rays * 0.18 * std::max(0.0, 1 - r * 1.5));
            double n = fbm(x * 0.006, y * 0.006, 4, 101);
            base = scale(base, 0.85 + 0.3 * n);
            // Halftone dots on the left, behind the selection grid.
            double cell = 12;
            double gx = std::fmod(x, cell) - cell / 2, gy = std::fmod(y, cell) - cell / 2;
            // Dots shrink from a radius of 5.4 in a 12-pixel cell at the left border to nothing at
            // 55% of the width, about x = 625.
            double dotR = cell * 0.45 * dm::clamp(1.0 - x / (w * 0.55), 0, 1);
            if (gx * gx + gy * gy < dotR * dotR) base = scale(base, 1.18);
            setPixel(img, x, y, base);
        }
    // Diagonal light streaks.
    for (int i = 0; i < 6; ++i) {
        // Each streak is 40 wide and leans 200 pixels to the left on its way down; the opacity
        // cycles through 0.05, 0.07 and 0.09.
        double x0 = 200 + i * 170;
        paint(img, pixelView(), polygon({{x0, 0}, {x0 + 40, 0}, {x0 - 160, h}, {x0 - 200, h}}),
              flat(hex(0xffb070, 0.05 + 0.02 * (i % 3))));
    }
    // Vignette.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
            // Nothing is darkened while the squared distance is below 0.5. The middle of a border
            // gets 0.3, and the corners would get 0.9 but are held at 0.6.
            double v = dm::clamp((dx * dx + dy * dy - 0.5) * 0.6, 0, 0.6);
            img.blend(x, y, {0, 0, 0, 1}, v);
        }
    return img;
}

Image rays() {
    const int s = 1024;
    Image img(s, s);
    Vec2 c{s / 2.0, s / 2.0};
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            Vec2 d = Vec2{x + 0.5, y + 0.5} - c;
            double r = length(d) / (s / 2.0);
            double ang = dm::atan2(d.y, d.x);
            double k = 0.5 + 0.5 * dm::cos(ang * 16);
            // Narrows the soft cosine into 16 rays with fairly crisp edges; a wider range would
            // blur them.
            double ray = dm::smoothstep(0.35, 0.65, k);
            Rgba inner = mixc(hex(0xffc850), hex(0xff7a30), dm::clamp(r, 0, 1));
            Rgba outer = mixc(hex(0x6a1a50), hex(0x200a30), dm::clamp(r, 0, 1));
            // Rays weaken outwards but never below 15% strength. r goes up to about 1.41 in the
            // corners, which is why the other mixes clamp it too.
            Rgba col = mixc(outer, inner, ray * (1 - dm::clamp(r * 0.8, 0, 0.85)));
            // A pale core that is strongest at the centre and gone at a third of the radius.
            col = mixc(col, hex(0xfff0c0), std::max(0.0, 1 - r * 3.0) * 0.8);
            setPixel(img, x, y, col);
        }
    return img;
}

Image lumeqa() {
    const int w = 1136, h = 640;
    Image img(w, h);
    verticalGradient(img, {{0.0, hex(0x0a2a34)}, {0.6, hex(0x0e4a58)}, {1.0, hex(0x06161c)}});
    // Soft light and floating hexagons.
    glow(img, {w * 0.5, h * 0.42}, 520, hex(0x40c0d0), 0.35);
    Rng r(303);
    for (int i = 0; i < 26; ++i) {
        double x = r.range(0, w), y = r.range(0, h), s = r.range(14, 60);
        std::vector<Vec2> hexp;
        // Corners lie 60 degrees apart; the 0.3 radians tilt all hexagons by the same angle.
        for (int k = 0; k < 6; ++k) hexp.push_back(Vec2{x, y} + fromAngle(k * dm::kPi / 3 + 0.3, s));
        paint(img, pixelView(), polygon(hexp), flatOutlined(hex(0x60e0f0, 0.05), hex(0x80f0ff, 0.25), 2));
    }
    // Emblem: a faceted gem.
    Vec2 c{w * 0.5, h * 0.38};
    std::vector<Vec2> gem = {c + Vec2{-70, -30}, c + Vec2{-35, -70}, c + Vec2{35, -70}, c + Vec2{70, -30},
                             c + Vec2{0, 80}};
    paint(img, pixelView(), polygon(gem, 3), shaded(hex(0x60e8f0), 30, 3, hex(0x06161c)));
    // The lower facet, a translucent dark triangle from the widest line of the gem to its tip. It
    // and the light facet on top reuse the corner offsets of gem, so the three shapes have to
    // change together.
    paint(img, pixelView(), polygon({c + Vec2{-70, -30}, c + Vec2{70, -30}, c + Vec2{0, 80}}),
          flat(hex(0x1a8aa0, 0.55)));
    paint(img, pixelView(), polygon({c + Vec2{-35, -70}, c + Vec2{35, -70}, c + Vec2{18, -30}, c + Vec2{-18, -30}}),
          flat(hex(0xe0ffff, 0.6)));
    glow(img, c + Vec2{-20, -45}, 40, hex(0xffffff), 0.5);
    Image title = renderTitle(kTitleFont, 92, "LUMEQA", hex(0xfff8e0), hex(0xe0b050), 4, hex(0x10100c), 6);
    drawCentred(img, title, w * 0.5, h * 0.68);
    Image sub = renderText(fonts::kSans, 26, "presents", hex(0xc0f0f8));
    drawCentred(img, sub, w * 0.5, h * 0.82);
    return img;
}

// The home screen: the title over a sunset arena with four fighters.
Image home() {
    const int w = 1136, h = 640;
    Image img(w, h);
    verticalGradient(img, {{0.0, hex(0x1a0c30)}, {0.55, hex(0x8a2a50)}, {0.78, hex(0xf08a48)}, {1.0, hex(0x3a1a24)}});
    Vec2 c{w / 2.0, h * 0.62};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec2 d = Vec2{x + 0.5, y + 0.5} - c;
            double ang = dm::atan2(d.y, d.x);
            double ray = dm::smoothstep(0.4, 0.7, 0.5 + 0.5 * dm::cos(ang * 12));
            // Light is added instead of blended, so the rays brighten the sky and keep its
            // gradient. They die out 700 pixels from the centre.
            img.addLight(x, y, hex(0xffc080), ray * 0.12 * std::max(0.0, 1 - length(d) / 700));
        }
    mountains(img, h * 0.78, 120, 200, 501, hex(0x3a1430), hex(0x7a2a48), 0.5, 0.4, hex(0xffa060));
    // Opaque ground from the mountains' base line down; it hides the lower part of the mountains,
    // which are filled to the bottom of the image.
    for (int y = static_cast<int>(h * 0.78); y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double t = (y - h * 0.78) / (h * 0.22);
            img.blend(x, y, mixc(hex(0x6a3040), hex(0x1a0a14), t), 1.0);
        }
    // Fighters: two on each side, facing the middle.
    const auto& R = roster();
    struct Slot {
        // fighter is an index into roster(), which needs at least 12 entries for the slots below;
        // action and frame are handed to poseFor.
        int fighter, action, frame;
        // x is the centre of the figure on screen and s its scale.
        double x, s;
        bool mirror;
    };
    Slot slots[4] = {
        {0, 4, 2, 150, 2.2, false}, {6, 0, 1, 340, 2.0, false}, {11, 0, 1, 800, 2.0, true}, {9, 3, 2, 990, 2.1, true}};
    for (const Slot& sl : slots) {
        const FighterDef& f = R[sl.fighter];
        Pose p = poseFor(f, sl.action, sl.frame);
        Skeleton s = solve(f, p);
        // Every fighter gets an empty canvas of its own, so that it can be mirrored and its shadow
        // taken from its outline alone.
        Image fig(w, h);
        // Puts the middle of the frame on sl.x: a frame 100 units wide at scale 2.2 and x = 150
        // would start at 40.
        double ox = sl.x - sl.s * f.frameW / 2.0;
        View v{sl.s, ox, h - 18.0, true};
        drawFighter(fig, v, f, p, s);
        if (sl.mirror) {
            Image flipped(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Mirrors around the slot's centre, not the image's: for x = 800, column 700
                    // is taken from column 900. Columns whose source lies outside the canvas are
                    // skipped and stay empty.
                    int sx = static_cast<int>(std::lround(2 * sl.x)) - x;
                    if (sx < 0 || sx >= w) continue;
                    std::copy(fig.at(sx, y), fig.at(sx, y) + 4, flipped.at(x, y));
                }
            fig = flipped;
        }
        // Made after the mirroring, so that all shadows fall to the lower right whichever way a
        // fighter faces. Each figure is drawn before the next one's shadow, so later slots lie in
        // front.
        img.draw(fig.shadow(8, {0, 0, 0, 0.6}), 6, 6);
        img.draw(fig, 0, 0);
    }
    Image title = renderTitle(kTitleFont, 120, "TWELVE FISTS", hex(0xfff4a0), hex(0xff6a20), 7, hex(0x1a0808), 10);
    drawCentred(img, title, w / 2.0, h * 0.24);
    Image tag = renderText(fonts::kSansBold, 26, "twelve fighters  -  one champion", hex(0xffe8c0), 2, hex(0x200808));
    drawCentred(img, tag, w / 2.0, h * 0.39);
    return img;
}

// The maker's logo plate and the ball that spins in front of it.
Image makerLogo() {
    const int w = 576, h = 512;
    Image img(w, h);
    paint(img, pixelView(), box({w / 2.0, h / 2.0}, {w / 2.0 - 20, h / 2.0 - 60}, 0, 60),
          shaded(hex(0x1e2a5a), 40, 6, hex(0x0a0c18)));
    // The fill is fully transparent, so only the outline appears, 24 pixels inside the edge of the
    // plate.
    paint(img, pixelView(), box({w / 2.0, h / 2.0}, {w / 2.0 - 44, h / 2.0 - 84}, 0, 44),
          flatOutlined({0, 0, 0, 0}, hex(0x8ab0ff, 0.6), 3));
    Image name = renderTitle(kTitleFont, 84, "VOSSARINE", hex(0xffffff), hex(0x9ac0ff), 4, hex(0x0a0c18), 6);
    // Shrinks the name to leave 50 pixels on each side, but never enlarges it: a text 952 wide is
    // halved, one of 400 stays as it is.
    double sc = std::min(1.0, (w - 100.0) / name.width());
    Image scaled(w, h);
    scaled.drawScaled(name, (w - name.width() * sc) / 2, h * 0.42 - name.height() * sc / 2, sc);
    img.draw(scaled, 0, 0);
    Image games = renderText(fonts::kSansBold, 40, "G A M E S", hex(0xffc850), 2, hex(0x0a0c18));
    drawCentred(img, games, w / 2.0, h * 0.64);
    return img;
}

Image makerBall() {
    const int s = 512;
    Image img(s, s);
    Vec2 c{s / 2.0, s / 2.0};
    // The glow reaches 256 pixels, the ball painted over it only about 205, so what remains
    // visible is a halo around the rim.
    glow(img, c, s * 0.5, hex(0xffa040), 0.5);
    Style ball = shaded(hex(0xff7a1a), s * 0.4, 6, hex(0x2a1004));
    ball.specular = 0.7;
    ball.shininess = 30;
    paint(img, pixelView(), circle(c, s * 0.4), ball);
    paint(img, pixelView(), ring(c, s * 0.3, 14), flat(hex(0xffe0a0, 0.8)));
    Image v = renderTitle(kTitleFont, 230, "V", hex(0xffffff), hex(0xffe0b0), 6, hex(0x3a1404), 8);
    drawCentred(img, v, s / 2.0, s / 2.0);
    return img;
}

}  // namespace

// Only appends jobs; a picture is drawn when its function is called. The functions capture nothing
// and name their path again for prepare, so the two mentions in a job must stay the same. kArenas
// needs at least three entries, in the order sunset, night, desert.
void addSceneryJobs(std::vector<Job>& jobs) {
    jobs.push_back({game::assets::kArenas[0], [](const std::string& root) {
                        saveJpg(arenaSunset(), prepare(root, game::assets::kArenas[0]), 90);
                    }});
    jobs.push_back({game::assets::kArenas[1], [](const std::string& root) {
                        saveJpg(arenaNight(), prepare(root, game::assets::kArenas[1]), 90);
                    }});
    jobs.push_back({game::assets::kArenas[2], [](const std::string& root) {
                        saveJpg(arenaDesert(), prepare(root, game::assets::kArenas[2]), 90);
                    }});
    jobs.push_back({game::assets::kSelectBackground, [](const std::string& root) {
                        savePng(kelvarroBack(), prepare(root, game::assets::kSelectBackground));
                    }});
    jobs.push_back({game::assets::kLoadingRays,
                    [](const std::string& root) { savePng(rays(), prepare(root, game::assets::kLoadingRays)); }});
    jobs.push_back({game::assets::kSplashPicture, [](const std::string& root) {
                        saveJpg(lumeqa(), prepare(root, game::assets::kSplashPicture), 90);
                    }});
    jobs.push_back({game::assets::kHome,
                    [](const std::string& root) { saveJpg(home(), prepare(root, game::assets::kHome), 90); }});
    // The plate and the ball don't fill their canvases, so they need a format with transparency;
    // JPEG has none and would give them a solid background.
    jobs.push_back({game::assets::kMakerLogo,
                    [](const std::string& root) { savePng(makerLogo(), prepare(root, game::assets::kMakerLogo)); }});
    jobs.push_back({game::assets::kMakerLogoBall, [](const std::string& root) {
                        savePng(makerBall(), prepare(root, game::assets::kMakerLogoBall));
                    }});
}

}  // namespace ag
