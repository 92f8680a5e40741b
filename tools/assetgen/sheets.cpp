// Sprite sheets: every fighter's 50 animation frames and three portrait frames
// packed in one texture with its property list, the small mascot sheet, and the
// contact sheet for reviewers.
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

constexpr int kColumns = 10;
constexpr int kPad = 2;

struct Placed {
  std::string name;
  int x, y, w, h;
};

std::string sheetPlist(const std::vector<Placed>& frames, const std::string& texture, int w, int h) {
  Plist pl;
  pl.beginDict("");
  pl.beginDict("frames");
  for (const Placed& p : frames) {
    pl.beginDict(p.name);
    pl.string("frame", rectText(p.x, p.y, p.w, p.h));
    pl.string("offset", "{0,0}");
    pl.boolean("rotated", false);
    pl.string("sourceColorRect", rectText(0, 0, p.w, p.h));
    pl.string("sourceSize", sizeText(p.w, p.h));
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
  paint(border, pixelView(), subtract(box({w / 2.0, h / 2.0}, {w / 2.0 - 0.5, h / 2.0 - 0.5}, 0, kind == 0 ? 10 : 9),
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
  const int fw = f.frameW, fh = f.frameH;
  int rows = (totalActionFrames() + kColumns - 1) / kColumns;
  Image a0 = renderAvatar(f, 0), a1 = renderAvatar(f, 1), a2 = renderAvatar(f, 2);
  int sheetW = std::max(kColumns * (fw + kPad), a0.width() + a1.width() + a2.width() + 3 * kPad);
  int sheetH = rows * (fh + kPad) + std::max(a0.height(), a1.height()) + kPad;
  Image sheet(sheetW, sheetH);
  std::vector<Placed> placed;
  int index = 0;
  for (size_t a = 0; a < actions().size(); ++a) {
    for (int k = 1; k <= actions()[a].frames; ++k, ++index) {
      int x = (index % kColumns) * (fw + kPad), y = (index / kColumns) * (fh + kPad);
      Image frame = renderFrame(f, static_cast<int>(a), k);
      sheet.draw(frame, x, y);
      placed.push_back({game::assets::actionFrame(f.stem, actions()[a].name, k), x, y, fw, fh});
    }
  }
  int ay = rows * (fh + kPad);
  int ax = 0;
  const Image* avatars[3] = {&a0, &a1, &a2};
  for (int i = 0; i < 3; ++i) {
    sheet.draw(*avatars[i], ax, ay);
    placed.push_back({game::assets::avatarFrame(f.stem, game::assets::kAvatarVariants[i]), ax, ay, avatars[i]->width(),
                      avatars[i]->height()});
    ax += avatars[i]->width() + kPad;
  }
  savePng(sheet, prepare(root, game::assets::sheetPicture(f.stem)));
  writeText(prepare(root, game::assets::sheetList(f.stem)), sheetPlist(placed, f.stem + ".png", sheetW, sheetH));
}

// A round little mascot bouncing in four frames.
void writeMonsterSheet(const std::string& root) {
  const int w = 64, h = 64, n = 4;
  Image sheet(n * (w + kPad), h);
  std::vector<Placed> placed;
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
    int x = k * (w + kPad);
    sheet.draw(fr, x, 0);
    placed.push_back({"mon1_" + std::to_string(k + 1) + ".png", x, 0, w, h});
  }
  savePng(sheet, prepare(root, game::assets::sheetPicture(game::assets::kMonsterStem)));
  writeText(prepare(root, game::assets::sheetList(game::assets::kMonsterStem)),
            sheetPlist(placed, "mon1.png", sheet.width(), sheet.height()));
}

void writeContactSheet(const std::string& file) {
  const auto& R = roster();
  int cellW = 0, cellH = 0;
  for (const FighterDef& f : R) {
    cellW = std::max(cellW, f.frameW);
    cellH = std::max(cellH, f.frameH);
  }
  cellW += 10;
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
        int ox = (cell.width() - f.frameW) / 2, oy = cell.height() - labelH - f.frameH - 2;
        Image frameBg(f.frameW, f.frameH);
        frameBg.fill(hex(0xeef0f4));
        cell.draw(frameBg, ox, oy);
        Image fr = renderFrame(f, static_cast<int>(a), k);
        cell.draw(fr, ox, oy);
        Vec2 target;
        Strike which;
        if (expectedStrike(f, static_cast<int>(a), k, target, which)) {
          Vec2 p{ox + target.x, oy + f.frameH - target.y};
          paint(cell, pixelView(), ring(p, 4, 1.2), flat(hex(0xff2020)));
        }
        Image label = renderText(fonts::kSans, 11, std::string(actions()[a].name) + std::to_string(k), hex(0x20242c));
        drawCentred(cell, label, cell.width() / 2.0, cell.height() - labelH / 2.0 - 1);
        out.draw(cell, cx, cy);
      }
  }
  savePng(out, file);
}

}  // namespace ag
