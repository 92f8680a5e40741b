/*
 * Rasterises shapes into floating-point pictures and turns those pictures into bytes. The factory
 * functions return shapes that answer two questions: the signed distance at a point, and a
 * bounding box. paint walks the pixels of that box, maps each centre back to shape coordinates,
 * turns the distance into edge coverage and shading, and hands the colour to Image::blend. Colours
 * arrive straight (Rgba) but pixels are stored multiplied by alpha, so each pixel writer converts
 * on the way in and toRgba8 divides again on the way out.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

#include "detmath.h"

namespace ag {

double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
double length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// A vector too short to have a direction becomes (1, 0), so the result still has length 1 and
// there is no division by zero.
Vec2 normalize(Vec2 a) {
    double l = length(a);
    return l > 1e-12 ? a / l : Vec2{1, 0};
}
// The turn is counter-clockwise where y points up; in a y-down view the same angle looks
// clockwise.
Vec2 rotate(Vec2 a, double angle) {
    double s, c;
    dm::sincos(angle, s, c);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}
Vec2 fromAngle(double angle, double len) {
    double s, c;
    dm::sincos(angle, s, c);
    return {c * len, s * len};
}
// t is not clamped, so values outside 0..1 extrapolate past a or b.
Vec2 lerp(Vec2 a, Vec2 b, double t) { return a + (b - a) * t; }

// Reads red from bits 16-23, green from 8-15 and blue from 0-7; higher bits are ignored. 0xFF8000
// gives 1.0, 128/255 = 0.502 and 0.
Rgba hex(uint32_t rgb, double a) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}
Rgba mixc(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Rgba scale(Rgba c, double f) {
    return {dm::clamp(c.r * f, 0, 1), dm::clamp(c.g * f, 0, 1), dm::clamp(c.b * f, 0, 1), c.a};
}
Rgba withAlpha(Rgba c, double a) { return {c.r, c.g, c.b, a}; }
// ---- Image ----------------------------------------------------------------

Image::Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}

// Source-over with a straight colour: c is multiplied by its effective alpha here, while the
// stored pixel already is. White at coverage 0.5 over opaque black gives 0.5 in each colour and
// alpha 0.5 + 1 * 0.5 = 1. Positions outside the picture are ignored, so callers may paint across
// the border.
void Image::blend(int x, int y, Rgba c, double coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    double a = dm::clamp(c.a * coverage, 0, 1);
    if (a <= 0) return;
    float* p = at(x, y);
    double k = 1.0 - a;
    p[0] = static_cast<float>(c.r * a + p[0] * k);
    p[1] = static_cast<float>(c.g * a + p[1] * k);
    p[2] = static_cast<float>(c.b * a + p[2] * k);
    p[3] = static_cast<float>(a + p[3] * k);
}

// Colour is added without dimming what is there, then capped at the new alpha, because a
// premultiplied component above its alpha would exceed 1 once divided. White light of 0.3 on an
// empty pixel gives alpha 0.3 and colour 0.3. c.a affects the alpha gain but not the amount of
// colour added.
void Image::addLight(int x, int y, Rgba c, double amount) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || amount <= 0) return;
    float* p = at(x, y);
    double a = p[3] + amount * c.a * (1.0 - p[3]);
    if (a > 1) a = 1;
    p[3] = static_cast<float>(a);
    p[0] = static_cast<float>(std::min(a, p[0] + c.r * amount));
    p[1] = static_cast<float>(std::min(a, p[1] + c.g * amount));
    p[2] = static_cast<float>(std::min(a, p[2] + c.b * amount));
}

// Replaces the pixels instead of blending, so a translucent c leaves a translucent picture.
void Image::fill(Rgba c) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float* p = at(x, y);
            p[0] = static_cast<float>(c.r * c.a);
            p[1] = static_cast<float>(c.g * c.a);
            p[2] = static_cast<float>(c.b * c.a);
            p[3] = static_cast<float>(c.a);
        }
}

// Both pictures are premultiplied, so source colour is scaled by opacity alone; multiplying by its
// alpha again would darken soft edges. Parts that fall outside this picture are skipped.
void Image::draw(const Image& src, int dx, int dy, double opacity) {
    for (int y = 0; y < src.h_; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= h_) continue;
        for (int x = 0; x < src.w_; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= w_) continue;
            const float* s = src.at(x, y);
            float* d = at(tx, ty);
            double sa = s[3] * opacity;
            if (sa <= 0) continue;
            double k = 1.0 - sa;
            for (int i = 0; i < 3; ++i) d[i] = static_cast<float>(s[i] * opacity + d[i] * k);
            d[3] = static_cast<float>(sa + d[3] * k);
        }
    }
}

// Here whole numbers are pixel centres: sx = 2.25 takes 0.75 of column 2 and 0.25 of column 3.
// Neighbours outside the picture count as transparent, which softens the border. Averaging
// premultiplied values keeps the colour of transparent pixels from bleeding in.
static void sampleBilinear(const Image& src, double sx, double sy, double out[4]) {
    double fx = std::floor(sx), fy = std::floor(sy);
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    double tx = sx - fx, ty = sy - fy;
    for (int i = 0; i < 4; ++i) out[i] = 0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            int x = x0 + i, y = y0 + j;
            if (x < 0 || y < 0 || x >= src.width() || y >= src.height()) continue;
            double w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            const float* p = src.at(x, y);
            for (int c = 0; c < 4; ++c) out[c] += p[c] * w;
        }
}

// Works backwards from each target pixel to a source position, so enlarging leaves no holes. s
// must be above 0 because positions are divided by it.
void Image::drawScaled(const Image& src, double dx, double dy, double s, double opacity) {
    int x0 = std::max(0, static_cast<int>(std::floor(dx)));
    int y0 = std::max(0, static_cast<int>(std::floor(dy)));
    int x1 = std::min(w_, static_cast<int>(std::ceil(dx + src.w_ * s)));
    int y1 = std::min(h_, static_cast<int>(std::ceil(dy + src.h_ * s)));
    // One sample per pixel would skip source pixels when shrinking, so nine are averaged, at
    // offsets 1/6, 1/2 and 5/6 in each direction.
    int ss = s < 0.99 ? 3 : 1;  // supersample when shrinking
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            double acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    double px = x + (i + 0.5) / ss, py = y + (j + 0.5) / ss;
                    double v[4];
                    // The 0.5 converts from pixel edges to the centre-based coordinates of
                    // sampleBilinear. With s = 1 and dx = 0, target column 7 has px = 7.5 and
                    // reads exactly source column 7.
                    sampleBilinear(src, (px - dx) / s - 0.5, (py - dy) / s - 0.5, v);
                    for (int c = 0; c < 4; ++c) acc[c] += v[c];
                }
            double n = ss * ss;
            double sa = acc[3] / n * opacity;
            if (sa <= 0) continue;
            float* d = at(x, y);
            double k = 1.0 - sa;
            for (int c = 0; c < 3; ++c) d[c] = static_cast<float>(acc[c] / n * opacity + d[c] * k);
            d[3] = static_cast<float>(sa + d[3] * k);
        }
}

// The rectangle may reach past the picture; those pixels keep the transparent zeros that the new
// image starts with.
Image Image::crop(int x, int y, int w, int h) const {
    Image out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int sx = x + i, sy = y + j;
            if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
            std::copy(at(sx, sy), at(sx, sy) + 4, out.at(i, j));
        }
    return out;
}

// Clamping first keeps the cast in range, and adding 0.5 rounds to nearest: 0.5 becomes 127.5 +
// 0.5 = 128.
static uint8_t toByte(double v) {
    v = dm::clamp(v, 0, 1);
    return static_cast<uint8_t>(static_cast<int>(v * 255.0 + 0.5));
}

std::vector<uint8_t> Image::toRgba8() const {
    std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * 4);
    for (size_t i = 0; i < static_cast<size_t>(w_) * h_; ++i) {
        const float* p = &px_[i * 4];
        double a = p[3];
        uint8_t ab = toByte(a);
        // Alpha that rounds to 0 produces four zero bytes, which also avoids dividing by zero or
        // by a tiny alpha below.
        if (ab == 0) {
            out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = out[i * 4 + 3] = 0;
            continue;
        }
        // Undoes the premultiplication: a stored 0.25 at alpha 0.5 is a straight 0.5, so byte 128.
        out[i * 4] = toByte(p[0] / a);
        out[i * 4 + 1] = toByte(p[1] / a);
        out[i * 4 + 2] = toByte(p[2] / a);
        out[i * 4 + 3] = ab;
    }
    return out;
}

// The stored colour already carries its alpha, so only the background is weighted, by what the
// pixel lets through. bg.a is not used.
std::vector<uint8_t> Image::toRgb8(Rgba bg) const {
    std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * 3);
    for (size_t i = 0; i < static_cast<size_t>(w_) * h_; ++i) {
        const float* p = &px_[i * 4];
        double k = 1.0 - p[3];
        out[i * 3] = toByte(p[0] + bg.r * k);
        out[i * 3 + 1] = toByte(p[1] + bg.g * k);
        out[i * 3 + 2] = toByte(p[2] + bg.b * k);
    }
    return out;
}

// The grey value is a weighted sum with weights adding to 1, so it can be taken straight from
// premultiplied values and stays within alpha. amount 0 keeps the colour and 1 gives pure grey;
// alpha is untouched.
void Image::greyOut(double amount, double darken) {
    for (size_t i = 0; i < static_cast<size_t>(w_) * h_; ++i) {
        float* p = &px_[i * 4];
        double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
        for (int c = 0; c < 3; ++c) p[c] = static_cast<float>((p[c] + (l - p[c]) * amount) * darken);
    }
}

// Averages 2r + 1 pixels along each row or column with a running sum, so the cost does not grow
// with r. Results go to a second buffer because the window still needs the unblurred values behind
// it.
static void boxPass(std::vector<float>& buf, int w, int h, int r, bool horizontal) {
    std::vector<float> out(buf.size());
    int n = horizontal ? w : h, lines = horizontal ? h : w;
    double inv = 1.0 / (2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        auto idx = [&](int i) {
            // Positions past an end repeat the border pixel, so the window keeps its full count
            // and the edges do not fade.
            i = std::clamp(i, 0, n - 1);
            return horizontal ? (static_cast<size_t>(l) * w + i) * 4 : (static_cast<size_t>(i) * w + l) * 4;
        };
        double acc[4] = {0, 0, 0, 0};
        for (int i = -r; i <= r; ++i)
            for (int c = 0; c < 4; ++c) acc[c] += buf[idx(i)];
        for (int i = 0; i < n; ++i) {
            size_t o = idx(i);
            for (int c = 0; c < 4; ++c) out[o + c] = static_cast<float>(acc[c] * inv);
            // Slides the window one step: with r = 1, after writing pixel 1 (the mean of 0, 1 and
            // 2) it adds pixel 3 and drops pixel 0.
            size_t add = idx(i + r + 1), sub = idx(i - r);
            for (int c = 0; c < 4; ++c) acc[c] += buf[add + c] - buf[sub + c];
        }
    }
    buf.swap(out);
}

void Image::blur(int radius) {
    if (radius <= 0) return;
    // The box radius is half the requested one but at least 1, so radius 1 still blurs. Three
    // passes reach 3r pixels: radius 8 gives r = 4 and spreads up to 12 pixels.
    int r = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(px_, w_, h_, r, true);
        boxPass(px_, w_, h_, r, false);
    }
}

// Keeps the picture's position and size; any offset comes from where the caller draws the result.
// The blur cannot spread beyond the image, so the content needs a transparent margin for a
// complete soft edge.
Image Image::shadow(int radius, Rgba colour) const {
    Image out(w_, h_);
    for (size_t i = 0; i < static_cast<size_t>(w_) * h_; ++i) {
        double a = px_[i * 4 + 3] * colour.a;
        out.px_[i * 4] = static_cast<float>(colour.r * a);
        out.px_[i * 4 + 1] = static_cast<float>(colour.g * a);
        out.px_[i * 4 + 2] = static_cast<float>(colour.b * a);
        out.px_[i * 4 + 3] = static_cast<float>(a);
    }
    out.blur(radius);
    return out;
}

// ---- shapes ---------------------------------------------------------------

namespace {

class Circle : public Shape {
public:
    Circle(Vec2 c, double r) : c_(c), r_(r) {}
    double sdf(Vec2 p) const override { return length(p - c_) - r_; }
    Bounds bounds() const override { return {c_.x - r_, c_.y - r_, c_.x + r_, c_.y + r_}; }

private:
    Vec2 c_;
    double r_;
};

// The distance is an estimate: k0 is 1 on the outline, and dividing by the slope of k0 turns its
// excess into a length. With rx = 2, ry = 1 and the point (4, 0), k0 = 2 and k1 = 1, giving 2. It
// is accurate near the edge, where paint needs it for coverage.
class Ellipse : public Shape {
public:
    Ellipse(Vec2 c, double rx, double ry, double angle) : c_(c), rx_(rx), ry_(ry), angle_(angle) {}
    double sdf(Vec2 p) const override {
        Vec2 q = rotate(p - c_, -angle_);
        double k0 = length({q.x / rx_, q.y / ry_});
        double k1 = length({q.x / (rx_ * rx_), q.y / (ry_ * ry_)});
        // At the centre k1 falls to zero, so the depth there is given directly as the smaller
        // radius.
        if (k1 < 1e-9) return -std::min(rx_, ry_);
        return k0 * (k0 - 1.0) / k1;
    }
    // A square around the larger radius covers the ellipse at any angle, at the cost of some empty
    // pixels for paint to test.
    Bounds bounds() const override {
        double r = std::max(rx_, ry_);
        return {c_.x - r, c_.y - r, c_.x + r, c_.y + r};
    }

private:
    Vec2 c_;
    double rx_, ry_, angle_;
};

// Two circles joined by their common tangents. The distance is found in a frame along the axis
// from a_ to b_, folded onto one side because the shape is symmetric.
class Capsule : public Shape {
public:
    Capsule(Vec2 a, Vec2 b, double ra, double rb) : a_(a), b_(b), ra_(ra), rb_(rb) {}
    double sdf(Vec2 p) const override {
        Vec2 pb = b_ - a_;
        double h = dot(pb, pb);
        double bdiff = ra_ - rb_;
        // If the centres coincide, or one circle contains or nearly contains the other, there are
        // no usable tangents. The union of the circles is the answer then, and the division by h
        // and the square root below stay valid.
        if (h < 1e-9 || bdiff * bdiff >= h * 0.999) return std::min(length(p - a_) - ra_, length(p - b_) - rb_);
        Vec2 pp = p - a_;
        // q.y is the fraction of the way from a_ to b_, and q.x the sideways offset in the same
        // unit. For a_ = (0, 0), b_ = (4, 0), both radii 1 and p = (2, 3), q is (0.75, 0.5).
        Vec2 q = Vec2{dot(pp, {pb.y, -pb.x}), dot(pp, pb)} / h;
        q.x = std::fabs(q.x);
        Vec2 c{std::sqrt(h - bdiff * bdiff), bdiff};
        double k = cross(c, q), m = dot(c, q), n = dot(q, q);
        // k tells which part is nearest: below 0 the circle at a_, above c.x the circle at b_,
        // otherwise the straight side. In the example c = (4, 0), k = 2 and m = 3, so the distance
        // is 3 - 1 = 2.
        if (k < 0.0) return std::sqrt(h * n) - ra_;
        if (k > c.x) return std::sqrt(h * (n + 1.0 - 2.0 * q.y)) - rb_;
        return m - ra_;
    }
    Bounds bounds() const override {
        return {std::min(a_.x - ra_, b_.x - rb_), std::min(a_.y - ra_, b_.y - rb_), std::max(a_.x + ra_, b_.x + rb_),
                std::max(a_.y + ra_, b_.y + rb_)};
    }

private:
    Vec2 a_, b_;
    double ra_, rb_;
};

// Needs at least one point, since v_[0] is read unchecked. Rounding is subtracted from the
// distance, so it grows the outline outward by r_ and rounds the corners; Box instead keeps its
// outer size.
class Polygon : public Shape {
public:
    Polygon(std::vector<Vec2> pts, double rounding) : v_(std::move(pts)), r_(rounding) {}
    double sdf(Vec2 p) const override {
        size_t n = v_.size();
        double d = dot(p - v_[0], p - v_[0]);
        double s = 1.0;
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            Vec2 e = v_[j] - v_[i];
            Vec2 w = p - v_[i];
            double ee = dot(e, e);
            // Finds the nearest position on the edge, limited to its two ends. A repeated point
            // makes an edge of length zero, which is treated as a single point.
            double t = ee > 0 ? dm::clamp(dot(w, e) / ee, 0.0, 1.0) : 0.0;
            Vec2 b = w - e * t;
            d = std::min(d, dot(b, b));
            // Flips the sign for each edge crossed by a horizontal ray from p, so an odd count
            // means inside. Using >= at one end and < at the other counts a shared corner once.
            // For (1, 1) in a square from 0 to 2, one vertical side flips and the other does not,
            // giving -1.
            bool c1 = p.y >= v_[i].y, c2 = p.y<v_[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d) - r_;
    }
    Bounds bounds() const override {
        Bounds b{1e300, 1e300, -1e300, -1e300};
        for (const Vec2& p : v_) {
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x);
            b.y1 = std::max(b.y1, p.y);
        }
        return {b.x0 - r_, b.y0 - r_, b.x1 + r_, b.y1 + r_};
    }

private:
    std::vector<Vec2> v_;
    double r_;
};

// Shrinks the box by the rounding and then grows it back, so half stays the outer size. With half
// (5, 3), rounding 1 and a point at (5, 0), d is (1, -2) and the distance is 1 + 0 - 1 = 0, on the
// edge.
class Box : public Shape {
public:
    Box(Vec2 c, Vec2 half, double angle, double rounding) : c_(c), h_(half), a_(angle), r_(rounding) {}
    double sdf(Vec2 p) const override {
        Vec2 q = rotate(p - c_, -a_);
        Vec2 d{std::fabs(q.x) - h_.x + r_, std::fabs(q.y) - h_.y + r_};
        Vec2 o{std::max(d.x, 0.0), std::max(d.y, 0.0)};
        return length(o) + std::min(std::max(d.x, d.y), 0.0) - r_;
    }
    Bounds bounds() const override {
        // Half the diagonal reaches the corners at any angle.
        double r = length(h_);
        return {c_.x - r, c_.y - r, c_.x + r, c_.y + r};
    }

private:
    Vec2 c_, h_;
    double a_, r_;
};

// The band is centred on r_: radius 10 with thickness 2 is solid from 9 to 11. The bounds add the
// whole thickness, which is more than enough.
class Ring : public Shape {
public:
    Ring(Vec2 c, double r, double t) : c_(c), r_(r), t_(t) {}
    double sdf(Vec2 p) const override { return std::fabs(length(p - c_) - r_) - t_ * 0.5; }
    Bounds bounds() const override {
        double r = r_ + t_;
        return {c_.x - r, c_.y - r, c_.x + r, c_.y + r};
    }

private:
    Vec2 c_;
    double r_, t_;
};

// Min and max of two distances give the right inside and outside, but not the exact distance
// everywhere, so outlines and bevels near the joins can differ from those of a single shape. Both
// operands must be non-null.
class Combine : public Shape {
public:
    enum Op { kUnion, kSubtract, kIntersect };
    Combine(ShapePtr a, ShapePtr b, Op op) : a_(std::move(a)), b_(std::move(b)), op_(op) {}
    double sdf(Vec2 p) const override {
        double da = a_->sdf(p), db = b_->sdf(p);
        switch (op_) {
            case kUnion: return std::min(da, db);
            // Negating the distance turns b_ inside out, so what remains is inside a_ and outside
            // b_.
            case kSubtract: return std::max(da, -db);
            default: return std::max(da, db);
        }
    }
    Bounds bounds() const override {
        Bounds a = a_->bounds(), b = b_->bounds();
        if (op_ == kUnion)
            return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
        if (op_ == kSubtract) return a;
        // Shapes that lie apart give a box whose ends are swapped. paint sorts the corners itself,
        // so it accepts that.
        return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    }

private:
    ShapePtr a_, b_;
    Op op_;
};

}  // namespace

ShapePtr circle(Vec2 c, double r) { return std::make_shared<Circle>(c, r); }
ShapePtr ellipse(Vec2 c, double rx, double ry, double angle) { return std::make_shared<Ellipse>(c, rx, ry, angle); }
ShapePtr capsule(Vec2 a, Vec2 b, double ra, double rb) { return std::make_shared<Capsule>(a, b, ra, rb); }
ShapePtr polygon(std::vector<Vec2> pts, double rounding) { return std::make_shared<Polygon>(std::move(pts), rounding); }
ShapePtr box(Vec2 c, Vec2 half, double angle, double rounding) {
    return std::make_shared<Box>(c, half, angle, rounding);
}
ShapePtr ring(Vec2 c, double r, double thickness) { return std::make_shared<Ring>(c, r, thickness); }
ShapePtr unite(ShapePtr a, ShapePtr b) {
    return std::make_shared<Combine>(std::move(a), std::move(b), Combine::kUnion);
}
ShapePtr subtract(ShapePtr a, ShapePtr b) {
    return std::make_shared<Combine>(std::move(a), std::move(b), Combine::kSubtract);
}
ShapePtr intersect(ShapePtr a, ShapePtr b) {
    return std::make_shared<Combine>(std::move(a), std::move(b), Combine::kIntersect);
}

View pixelView() { return View{1, 0, 0, false}; }

Style flat(Rgba c) {
    Style s;
    s.fill = c;
    return s;
}
Style flatOutlined(Rgba c, Rgba outline, double width) {
    Style s;
    s.fill = c;
    s.outline = outline;
    s.outlineWidth = width;
    return s;
}
// A bevel above 0 is what switches on the lighting in paint. Width comes before colour here, the
// reverse of flatOutlined.
Style shaded(Rgba c, double bevel, double outlineWidth, Rgba outline) {
    Style s;
    s.fill = c;
    s.bevel = bevel;
    s.outlineWidth = outlineWidth;
    s.outline = outline;
    return s;
}

// The shape's distance is evaluated at each pixel centre in the clipped box, plus four more times
// per pixel when a bevel needs the slope.
void paint(Image& img, const View& view, const Shape& shape, const Style& st) {
    Bounds b = shape.bounds();
    // Outline and edge softening are measured in pixels but the bounds are in shape units, hence
    // the division by the scale.
    double margin = (st.outlineWidth + 1.5) / view.s;
    Vec2 c0 = view.toPixel({b.x0 - margin, b.y0 - margin});
    Vec2 c1 = view.toPixel({b.x1 + margin, b.y1 + margin});
    // With y up the mapping swaps top and bottom, so the corners are sorted before use.
    int px0 = std::max(0, static_cast<int>(std::floor(std::min(c0.x, c1.x))));
    int px1 = std::min(img.width() - 1, static_cast<int>(std::ceil(std::max(c0.x, c1.x))));
    int py0 = std::max(0, static_cast<int>(std::floor(std::min(c0.y, c1.y))));
    int py1 = std::min(img.height() - 1, static_cast<int>(std::ceil(std::max(c0.y, c1.y))));
    // Light from the upper left and in front, in shape coordinates.
    double ly = view.yUp ? 0.62 : -0.62;
    double lx = -0.45, lz = 0.64;
    double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= ll;
    ly /= ll;
    lz /= ll;
    // Direction halfway between the light and a viewer looking straight on, (0, 0, 1), used for
    // the highlight.
    double hx = lx, hy = ly, hz = lz + 1.0;
    double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl;
    hy /= hl;
    hz /= hl;
    double eps = 0.35 / view.s;
    for (int y = py0; y <= py1; ++y)
        for (int x = px0; x <= px1; ++x) {
            Vec2 p = view.toShape({x + 0.5, y + 0.5});
            double ds = shape.sdf(p);
            double d = ds * view.s;
            // Coverage of shape and outline together falls from 1 to 0 across one pixel centred on
            // the outer edge. With outline width 2, d = 2.2 gives 0.5 - 0.2 = 0.3.
            double total = dm::clamp(0.5 - (d - st.outlineWidth), 0, 1);
            if (total <= 0) continue;
            // Share of fill as against outline: d = 0.2 gives 0.3, so the pixel is 30% fill and
            // 70% outline. Without an outline it stays 1, otherwise soft edge pixels would pick up
            // the outline colour.
            double inner = st.outlineWidth > 0 ? dm::clamp(0.5 - d, 0, 1) : 1.0;
            Rgba col = st.fill;
            if (inner > 0) {
                if (st.pattern) col = st.pattern(p, col);
                if (st.bevel > 0) {
                    // Differences on either side of the point give the outward direction. Where
                    // they cancel, as at a circle's centre, the vector is left near zero instead
                    // of being normalised.
                    double gx = shape.sdf({p.x + eps, p.y}) - shape.sdf({p.x - eps, p.y});
                    double gy = shape.sdf({p.x, p.y + eps}) - shape.sdf({p.x, p.y - eps});
                    double gl = std::sqrt(gx * gx + gy * gy);
                    if (gl > 1e-12) {
                        gx /= gl;
                        gy /= gl;
                    }
                    // Tilt of the surface: 0.92 at the edge, 0.46 at half the bevel depth and 0
                    // from the full depth inward, where the normal faces the viewer. Staying below
                    // 1 leaves nz at about 0.39 on the rim.
                    double u = dm::clamp(1.0 + ds / st.bevel, 0, 1) * 0.92;
                    double nx = gx * u, ny = gy * u, nz = std::sqrt(std::max(0.0, 1.0 - u * u));
                    double diff = std::max(0.0, nx * lx + ny * ly + nz * lz);
                    double spec = std::max(0.0, nx * hx + ny * hy + nz * hz);
                    double light = st.ambient + st.diffuse * diff;
                    double sp = st.specular > 0 ? st.specular * dm::pow(spec, st.shininess) : 0.0;
                    // With the default style the level middle gets about 0.55 + 0.6 * 0.64 = 0.93
                    // of the fill plus a highlight near 0.04. Sums above 1 are clamped.
                    col = {dm::clamp(col.r * light + sp, 0, 1), dm::clamp(col.g * light + sp, 0, 1),
                           dm::clamp(col.b * light + sp, 0, 1), col.a};
                }
            }
            Rgba out = inner >= 1 ? col : mixc(st.outline, col, inner);
            img.blend(x, y, out, total * st.opacity);
        }
}

// Stops must be non-empty and in ascending order; t beyond either end takes the end colour. With
// stops at 0, 0.5 and 1, t = 0.75 lies halfway between the last two. Two stops at one position
// make a hard step.
Rgba sampleStops(const std::vector<std::pair<double, Rgba>>& stops, double t) {
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].first) {
            double span = stops[i].first - stops[i - 1].first;
            double k = span > 0 ? (t - stops[i - 1].first) / span : 0;
            return mixc(stops[i - 1].second, stops[i].second, k);
        }
    return stops.back().second;
}

void verticalGradient(Image& img, const std::vector<std::pair<double, Rgba>>& stops) {
    for (int y = 0; y < img.height(); ++y) {
        // Samples at row centres, so four rows use 0.125, 0.375, 0.625 and 0.875 and miss the
        // exact end values. Existing pixels are overwritten.
        Rgba c = sampleStops(stops, (y + 0.5) / img.height());
        for (int x = 0; x < img.width(); ++x) {
            float* p = img.at(x, y);
            p[0] = static_cast<float>(c.r * c.a);
            p[1] = static_cast<float>(c.g * c.a);
            p[2] = static_cast<float>(c.b * c.a);
            p[3] = static_cast<float>(c.a);
        }
    }
}

void glow(Image& img, Vec2 c, double radius, Rgba colour, double strength) {
    int x0 = std::max(0, static_cast<int>(c.x - radius)),
        x1 = std::min(img.width() - 1, static_cast<int>(c.x + radius) + 1);
    int y0 = std::max(0, static_cast<int>(c.y - radius)),
        y1 = std::min(img.height() - 1, static_cast<int>(c.y + radius) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double d = length(Vec2{x + 0.5, y + 0.5} - c) / radius;
            if (d >= 1) continue;
            // Squaring makes the light fade gently to zero at the radius: halfway out it is 0.25
            // of strength.
            double f = (1 - d) * (1 - d) * strength;
            img.addLight(x, y, colour, f);
        }
}

}  // namespace ag
