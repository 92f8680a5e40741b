// RGBA pictures in floating point (premultiplied alpha) and an anti-aliased
// painter for shapes given as signed distance functions, with simple volume
// shading (a bevel lit from the upper left) and outlines.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ag {

struct Vec2 {
    double x = 0, y = 0;
    Vec2() = default;
    Vec2(double x_, double y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(double s) const { return {x * s, y * s}; }
    Vec2 operator/(double s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
};
double dot(Vec2 a, Vec2 b);
double cross(Vec2 a, Vec2 b);
double length(Vec2 a);
Vec2 normalize(Vec2 a);
Vec2 rotate(Vec2 a, double angle);  // counter-clockwise, radians
Vec2 fromAngle(double angle, double len = 1.0);
Vec2 lerp(Vec2 a, Vec2 b, double t);

// Straight (not premultiplied) colour, components 0..1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};
Rgba hex(uint32_t rgb, double a = 1.0);
Rgba mixc(Rgba a, Rgba b, double t);
Rgba scale(Rgba c, double f);  // darker / lighter, alpha kept
Rgba withAlpha(Rgba c, double a);

class Image {
public:
    Image() = default;
    Image(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    // Premultiplied components of one pixel.
    float* at(int x, int y) { return &px_[(static_cast<size_t>(y) * w_ + x) * 4]; }
    const float* at(int x, int y) const { return &px_[(static_cast<size_t>(y) * w_ + x) * 4]; }
    // Composites colour c with the given coverage over the pixel.
    void blend(int x, int y, Rgba c, double coverage);
    // Adds light (additive blend) to the pixel, keeping alpha at least as large.
    void addLight(int x, int y, Rgba c, double amount);
    void fill(Rgba c);
    // Draws src over this picture with its top-left corner at (dx, dy).
    void draw(const Image& src, int dx, int dy, double opacity = 1.0);
    // Draws src scaled by an integer-free factor with bilinear sampling.
    void drawScaled(const Image& src, double dx, double dy, double scale, double opacity = 1.0);
    Image crop(int x, int y, int w, int h) const;
    // Straight RGBA bytes, rounded.
    std::vector<uint8_t> toRgba8() const;
    // Opaque RGB bytes over the given background.
    std::vector<uint8_t> toRgb8(Rgba background) const;
    void greyOut(double amount, double darken);
    void blur(int radius);  // three box passes, approximately Gaussian
    // Alpha-only copy of the picture shifted, blurred and tinted: a soft drop shadow.
    Image shadow(int radius, Rgba colour) const;

private:
    int w_ = 0, h_ = 0;
    std::vector<float> px_;
};

// ---- shapes -------------------------------------------------------------

struct Bounds {
    double x0, y0, x1, y1;
};

class Shape {
public:
    virtual ~Shape() = default;
    virtual double sdf(Vec2 p) const = 0;  // negative inside, in shape units
    virtual Bounds bounds() const = 0;
};
using ShapePtr = std::shared_ptr<const Shape>;

ShapePtr circle(Vec2 c, double r);
ShapePtr ellipse(Vec2 c, double rx, double ry, double angle = 0);
// A capsule whose radius goes from ra at a to rb at b.
ShapePtr capsule(Vec2 a, Vec2 b, double ra, double rb);
ShapePtr polygon(std::vector<Vec2> pts, double rounding = 0);
ShapePtr box(Vec2 c, Vec2 half, double angle = 0, double rounding = 0);
ShapePtr ring(Vec2 c, double r, double thickness);
ShapePtr unite(ShapePtr a, ShapePtr b);
ShapePtr subtract(ShapePtr a, ShapePtr b);
ShapePtr intersect(ShapePtr a, ShapePtr b);

// Maps shape coordinates (y up) to pixels: px = ox + s x, py = oy - s y.
struct View {
    double s = 1, ox = 0, oy = 0;
    bool yUp = true;
    Vec2 toPixel(Vec2 p) const { return {ox + s * p.x, yUp ? oy - s * p.y : oy + s * p.y}; }
    Vec2 toShape(Vec2 q) const { return {(q.x - ox) / s, yUp ? (oy - q.y) / s : (q.y - oy) / s}; }
};
View pixelView();  // shape units are pixels, y down

struct Style {
    Rgba fill;
    Rgba outline = {0.08, 0.06, 0.07, 1};
    double outlineWidth = 0;  // pixels, drawn outside the shape
    double bevel = 0;         // shape units; 0 paints flat
    double ambient = 0.55, diffuse = 0.6, specular = 0.18, shininess = 16;
    double opacity = 1;
    // Optional colour change per point (shape coordinates), applied before shading.
    std::function<Rgba(Vec2 p, Rgba base)> pattern;
};

void paint(Image& img, const View& view, const Shape& shape, const Style& style);
inline void paint(Image& img, const View& view, const ShapePtr& shape, const Style& style) {
    paint(img, view, *shape, style);
}
Style flat(Rgba c);
Style flatOutlined(Rgba c, Rgba outline, double width);
Style shaded(Rgba c, double bevel, double outlineWidth = 0, Rgba outline = {0.08, 0.06, 0.07, 1});

// Vertical linear gradient through colour stops (t from 0 at top to 1 at bottom).
void verticalGradient(Image& img, const std::vector<std::pair<double, Rgba>>& stops);
Rgba sampleStops(const std::vector<std::pair<double, Rgba>>& stops, double t);
// Soft round glow added to the picture (pixel coordinates).
void glow(Image& img, Vec2 c, double radius, Rgba colour, double strength);

}  // namespace ag
