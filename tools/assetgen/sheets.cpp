// Sprite sheets: every fighter's 50 animation frames and three portrait frames, each
// trimmed to what it shows and packed tightly in one texture with its property list (the
// offsets and untrimmed sizes put every picture back in place), the small mascot sheet, and
// the contact sheet for reviewers.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "detmath.h"
#include "fighter.h"
#include "game/assets.h"
#include "output.h"
#include "rng.h"
#include "text.h"

namespace ag {

namespace {

// Turns rendered pictures into texture sheets with matching lists. Fighter and mascot pictures
// take the same path: a caller gathers names and pictures in step, then writeSheet trims each
// picture, has packShelves choose its place, copies it into the sheet and writes the image and its
// list. One index ties name, picture, trimmed copy and placement together along that path, so none
// of these lists may be reordered alone. Portraits are built up in layers by renderAvatar before
// they join the fighter's frames. The contact sheet skips trimming and packing and draws whole
// frames on a fixed grid.
constexpr int kPad = 2;  // transparent pixels between pictures, so that filtering never bleeds

// A frame in the sheet: its trimmed picture at (x, y), and where that picture lay in the
// untrimmed frame of sw x sh (left, top).
struct Placed {
    std::string name;
    int x, y, w, h;
    int left = 0, top = 0, sw = 0, sh = 0;
};

std::string sheetPlist(const std::vector<Placed>& frames, const std::string& texture, int w, int h) {
    Plist pl;
    pl.beginDict("");
    pl.beginDict("frames");
    for (const Placed& p : frames) {
        const int sw = p.sw ? p.sw : p.w, sh = p.sh ? p.sh : p.h;
        // The trimmed picture's centre against the untrimmed frame's, y up.
        const double ox = p.left + p.w / 2.0 - sw / 2.0, oy = sh / 2.0 - (p.top + p.h / 2.0);
        pl.beginDict(p.name);
        pl.string("frame", rectText(p.x, p.y, p.w, p.h));
        std::string offset = "{";
        offset += fmtReal(ox);
        offset += ',';
        offset += fmtReal(oy);
        offset += '}';
        pl.string("offset", offset);
        pl.boolean("rotated", false);
        pl.string("sourceColorRect", rectText(p.left, p.top, p.w, p.h));
        pl.string("sourceSize", sizeText(sw, sh));
        pl.endDict();
    }
    pl.endDict();
    pl.beginDict("metadata");
    pl.integer("format", 2);
    pl.string("textureFileName", texture);
    pl.string("size", sizeText(w, h));
    pl.endDict();
    pl.endDict();
    return pl.finish();
}

// Card with rounded corners used as a mask.
Image cardMask(int w, int h, double radius) {
    Image m(w, h);
    paint(m, pixelView(), box({w / 2.0, h / 2.0}, {w / 2.0 - 0.5, h / 2.0 - 0.5}, 0, radius), flat({1, 1, 1, 1}));
    return m;
}

void applyMask(Image& img, const Image& mask) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            float* p = img.at(x, y);
            float m = mask.at(x, y)[3];
            for (int c = 0; c < 4; ++c) p[c] *= m;
        }
}

// The smallest rectangle holding every pixel that is not fully transparent (at least 1 x 1).
void visibleBox(const Image& img, int& x0, int& y0, int& w, int& h) {
    int minX = img.width(), minY = img.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.at(x, y)[3] * 255 >= 0.5) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX < 0) minX = minY = maxX = maxY = 0;
    x0 = minX, y0 = minY, w = maxX - minX + 1, h = maxY - minY + 1;
}

// Packs trimmed pictures in shelves, tallest first, into a sheet about as wide as it is
// high; the order is fixed, so two generations give the same sheet.
struct Packed {
    int w = 0, h = 0;
};
Packed packShelves(std::vector<Placed>& frames) {
    long area = 0;
    int widest = 0;
    for (const Placed& p : frames) {
        area += long(p.w + kPad) * (p.h + kPad);
        widest = std::max(widest, p.w + kPad);
    }
    const int width = std::max(widest, int(std::ceil(std::sqrt(double(area) * 1.1))));
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a].h > frames[b].h; });
    Packed out;
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        Placed& p = frames[i];
        if (x > 0 && x + p.w > width) {
            y += shelf + kPad;
            x = shelf = 0;
        }
        p.x = x, p.y = y;
        x += p.w + kPad;
        shelf = std::max(shelf, p.h);
        out.w = std::max(out.w, p.x + p.w);
    }
    out.h = y + shelf;
    return out;
}

// A picture for the sheet: the frame is x frameLeft .. frameLeft + frameW of it (all of it by
// default); what it shows beyond the frame stays, and the offset puts it there.
struct SheetPicture {
    Image img;
    int frameLeft = 0, frameW = 0;
};

// Trims every picture to what it shows, packs them and writes the sheet and its list.
void writeSheet(const std::string& root, const std::string& stem, const std::vector<std::string>& names,
                const std::vector<SheetPicture>& pictures) {
    std::vector<Placed> placed;
    std::vector<Image> trimmed;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Image& img = pictures[i].img;
        int x0, y0, w, h;
        visibleBox(img, x0, y0, w, h);
        trimmed.push_back(img.crop(x0, y0, w, h));
        const int frameW = pictures[i].frameW ? pictures[i].frameW : img.width();
        placed.push_back({names[i], 0, 0, w, h, x0 - pictures[i].frameLeft, y0, frameW, img.height()});
    }
    const Packed size = packShelves(placed);
    Image sheet(size.w, size.h);
    for (size_t i = 0; i < placed.size(); ++i) sheet.draw(trimmed[i], placed[i].x, placed[i].y);
    savePng(sheet, prepare(root, game::assets::sheetPicture(stem)));
    writeText(prepare(root, game::assets::sheetList(stem)), sheetPlist(placed, stem + ".png", size.w, size.h));
}

}  // namespace

Image renderAvatar(const FighterDef& f, int kind) {
    int w = kind == 0 ? 128 : 100, h = kind == 0 ? 136 : 100;
    Image card(w, h);
    Rgba base = hex(f.look.cardColour);
    verticalGradient(card, {{0.0, scale(base, 1.45)}, {0.55, base}, {1.0, scale(base, 0.35)}});
    // Rays of light behind the head.
    Vec2 centre{w * 0.55, h * 0.36};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec2 d = Vec2{x + 0.5, y + 0.5} - centre;
            double ang = dm::atan2(d.y, d.x);
            double ray = 0.5 + 0.5 * dm::cos(ang * 9);
            double fall = std::max(0.0, 1.0 - length(d) / (w * 0.9));
            card.addLight(x, y, {1, 1, 0.9, 1}, 0.12 * ray * fall + 0.18 * fall * fall);
        }
    // The fighter, large: head and shoulders.
    int idleIndex = 0;
    Pose pose = poseFor(f, idleIndex, 1);
    pose.face = Face::Fierce;
    Skeleton s = solve(f, pose);
    double sc = h * (kind == 0 ? 0.2 : 0.19) / f.b.headR;
    if (f.look.hair_style == Hair::Goblin) sc *= 0.8;
    Vec2 at{w * 0.5, h * (kind == 0 ? 0.38 : 0.4)};
    View v{sc, at.x - sc * s.headC.x, at.y + sc * s.headC.y, true};
    Image fig(w, h);
    drawFighter(fig, v, f, pose, s);
    card.draw(fig.shadow(4, {0, 0, 0, 0.55}), 2, 3);
    card.draw(fig, 0, 0);
    if (kind > 0) {
        // Name plate.
        Image plate(w, h);
        paint(plate, pixelView(), box({w / 2.0, h - 10.0}, {w / 2.0, 10.0}, 0, 0), flat({0.02, 0.02, 0.05, 0.72}));
        card.draw(plate, 0, 0);
        Rgba nameC = kind == 2 ? hex(0xffd84a) : hex(0xffffff);
        int size = fitSize(fonts::kSansCondensedBold, f.display, w - 10, 16, 1);
        Image name = renderText(fonts::kSansCondensedBold, size, f.display, nameC, 1, hex(0x000000));
        drawCentred(card, name, w / 2.0, h - 10.0);
    }
    if (kind == 2) card.greyOut(0.45, 0.8);
    Image mask = cardMask(w, h, kind == 0 ? 10 : 9);
    applyMask(card, mask);
    // Frame: dark outer line, then a bright (or gold, once chosen) inner line.
    Rgba rim = kind == 2 ? hex(0xffc830) : hex(0xf4f4f4);
    double rw = kind == 2 ? 4.0 : 2.0;
    Style frame = flatOutlined({0, 0, 0, 0}, {0, 0, 0, 0}, 0);
    (void)frame;
    Image border(w, h);
    paint(border, pixelView(),
          subtract(box({w / 2.0, h / 2.0}, {w / 2.0 - 0.5, h / 2.0 - 0.5}, 0, kind == 0 ? 10 : 9),
                   box({w / 2.0, h / 2.0}, {w / 2.0 - 2.5, h / 2.0 - 2.5}, 0, kind == 0 ? 8 : 7)),
          flat(hex(0x101014)));
    Style rimStyle = shaded(rim, rw * 0.8);
    rimStyle.specular = 0.5;
    paint(border, pixelView(),
          subtract(box({w / 2.0, h / 2.0}, {w / 2.0 - 2.5, h / 2.0 - 2.5}, 0, kind == 0 ? 8 : 7),
                   box({w / 2.0, h / 2.0}, {w / 2.0 - 2.5 - rw, h / 2.0 - 2.5 - rw}, 0, kind == 0 ? 7 : 6)),
          rimStyle);
    card.draw(border, 0, 0);
    if (kind == 2) {
        // A check mark in the corner: this fighter has been chosen.
        Image mark(w, h);
        Vec2 c{w - 17.0, 17.0};
        paint(mark, pixelView(), circle(c, 11), shaded(hex(0xffc830), 6, 1.5, hex(0x402800)));
        paint(mark, pixelView(), capsule(c + Vec2{-5, 0}, c + Vec2{-1.5, 4}, 1.8, 1.8), flat(hex(0x2a1800)));
        paint(mark, pixelView(), capsule(c + Vec2{-1.5, 4}, c + Vec2{5.5, -5}, 1.8, 1.8), flat(hex(0x2a1800)));
        card.draw(mark, 0, 0);
    }
    return card;
}

void writeFighterSheet(const std::string& root, const FighterDef& f) {
    std::vector<std::string> names;
    std::vector<SheetPicture> pictures;
    for (size_t a = 0; a < actions().size(); ++a)
        for (int k = 1; k <= actions()[a].frames; ++k) {
            names.push_back(game::assets::actionFrame(f.stem, actions()[a].name, k));
            FramePicture fr = renderFrame(f, static_cast<int>(a), k);
            pictures.push_back({std::move(fr.img), fr.frameLeft, fr.frameW});
        }
    for (int i = 0; i < 3; ++i) {
        names.push_back(game::assets::avatarFrame(f.stem, game::assets::kAvatarVariants[i]));
        pictures.push_back({renderAvatar(f, i)});
    }
    writeSheet(root, f.stem, names, pictures);
}

// A round little mascot bouncing in four frames.
void writeMonsterSheet(const std::string& root) {
    const int w = 64, h = 64, n = 4;
    std::vector<std::string> names;
    std::vector<SheetPicture> pictures;
    for (int k = 0; k < n; ++k) {
        Image fr(w, h);
        double squash = 1.0 + 0.12 * dm::sin(k * dm::kPi / 2);
        double rx = 22 * squash, ry = 22 / squash;
        Vec2 c{32, h - 4 - ry};
        View v = pixelView();
        paint(fr, v, ellipse({32, h - 3.0}, rx * 0.9, 3, 0), flat({0, 0, 0, 0.3}));
        paint(fr, v, ellipse(c, rx, ry, 0), shaded(hex(0x8a3cc8), ry, 1.6, hex(0x1a0c24)));
        paint(fr, v, ellipse(c + Vec2{0, ry * 0.35}, rx * 0.6, ry * 0.45, 0), shaded(hex(0xc89aee), ry * 0.4));
        for (int e = -1; e <= 1; e += 2) {
            Vec2 ec = c + Vec2{e * 8.0, -5.0};
            paint(fr, v, circle(ec, 6), flatOutlined(hex(0xffffff), hex(0x1a0c24), 1.2));
            paint(fr, v, circle(ec + Vec2{2.0 + (k % 2), 1}, 2.8), flat(hex(0x1a0c24)));
        }
        paint(fr, v, polygon({c + Vec2{-6, 9}, c + Vec2{6, 9}, c + Vec2{0, 14}}), flat(hex(0x3a0a20)));
        paint(fr, v, polygon({c + Vec2{-14, -ry + 4}, c + Vec2{-9, -ry - 9}, c + Vec2{-5, -ry + 2}}),
              shaded(hex(0xf0d070), 3, 1.2, hex(0x1a0c24)));
        paint(fr, v, polygon({c + Vec2{14, -ry + 4}, c + Vec2{9, -ry - 9}, c + Vec2{5, -ry + 2}}),
              shaded(hex(0xf0d070), 3, 1.2, hex(0x1a0c24)));
        names.push_back("mon1_" + std::to_string(k + 1) + ".png");
        pictures.push_back({std::move(fr)});
    }
    writeSheet(root, game::assets::kMonsterStem, names, pictures);
}

void writeContactSheet(const std::string& file) {
    const auto& R = roster();
    int cellW = 0, cellH = 0;
    for (const FighterDef& f : R) {
        for (size_t a = 0; a < actions().size(); ++a) cellW = std::max(cellW, frameWidth(f, static_cast<int>(a)));
        cellH = std::max(cellH, f.frameH);
    }
    cellW += 30;  // room for a strike beyond its frame
    int labelH = 16;
    cellH += labelH + 6;
    const int cols = 18;
    int total = totalActionFrames();
    int rows = (total + cols - 1) / cols;
    int headerH = 40;
    int blockH = headerH + rows * cellH + 10;
    Image out(cols * cellW + 20, static_cast<int>(R.size()) * blockH + 10);
    out.fill(hex(0x2a2d34));
    for (size_t i = 0; i < R.size(); ++i) {
        const FighterDef& f = R[i];
        int by = static_cast<int>(i) * blockH + 10;
        Image title = renderText(fonts::kSansBold, 22,
                                 f.display + "   (" + f.stem + ", frame " + std::to_string(f.frameW) + " x " +
                                     std::to_string(f.frameH) + ")",
                                 hex(0xffffff));
        out.draw(title, 14, by + 6);
        int index = 0;
        for (size_t a = 0; a < actions().size(); ++a)
            for (int k = 1; k <= actions()[a].frames; ++k, ++index) {
                int cx = 10 + (index % cols) * cellW, cy = by + headerH + (index / cols) * cellH;
                Image cell(cellW - 4, cellH - 4);
                cell.fill(hex(0xd8dce4));
                // The frame, centred in the cell (the body's frame is centred in it too).
                const int fw = frameWidth(f, static_cast<int>(a));
                int ox = (cell.width() - fw) / 2, oy = cell.height() - labelH - f.frameH - 2;
                Image frameBg(fw, f.frameH);
                frameBg.fill(hex(0xeef0f4));
                cell.draw(frameBg, ox, oy);
                FramePicture fr = renderFrame(f, static_cast<int>(a), k);
                cell.draw(fr.img, ox - fr.frameLeft, oy);
                Vec2 target;
                Strike which;
                if (expectedStrike(f, static_cast<int>(a), k, target, which)) {
                    Vec2 p{ox + target.x + frameShift(f, static_cast<int>(a)), oy + f.frameH - target.y};
                    paint(cell, pixelView(), ring(p, 4, 1.2), flat(hex(0xff2020)));
                }
                Image label =
                    renderText(fonts::kSans, 11, std::string(actions()[a].name) + std::to_string(k), hex(0x20242c));
                drawCentred(cell, label, cell.width() / 2.0, cell.height() - labelH / 2.0 - 1);
                out.draw(cell, cx, cy);
            }
    }
    savePng(out, file);
}

}  // namespace ag
