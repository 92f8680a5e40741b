// Math functions built from + - * / and sqrt only, so that every machine computes
// the same bits: the system library picks different code paths per processor,
// and the asset tree must be byte-identical everywhere.
#pragma once

#include <cmath>
#include <cstdint>

namespace dm {

// Computes sines, arc tangents, exponentials and logarithms by shrinking the argument to a small
// range, summing a fixed number of series terms there and undoing the shrinking. The inverse
// functions go through atanUnit, which accepts only arguments from -1 to 1, so its callers pick
// the ratio first; pow and tanh build on exp.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.28318530717958647692;

inline double sqrt(double x) { return std::sqrt(x); }  // IEEE-exact everywhere
inline double clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }
inline double mix(double a, double b, double t) { return a + (b - a) * t; }
// e0 and e1 must differ, since their distance divides. A quarter of the way in, t = 0.25 gives
// 0.0625 * 2.5 = 0.156.
inline double smoothstep(double e0, double e1, double x) {
    double t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Sine and cosine: reduction to [-pi/4, pi/4] and Taylor series to x^15.
inline void sincos(double x, double& s, double& c) {
    double k = std::nearbyint(x / (kPi / 2.0));
    // Cody-Waite split of pi/2.
    const double p1 = 1.5707963267341256e+00, p2 = 6.0771005065061922e-11, p3 = 2.0222662487959506e-21;
    // The largest piece goes first, where x nearly cancels, and the two small ones then restore
    // the low bits.
    double r = ((x - k * p1) - k * p2) - k * p3;
    double r2 = r * r;
    double sr =
        r * (1.0 + r2 * (-1.0 / 6 +
                         r2 * (1.0 / 120 + r2 * (-1.0 / 5040 +
                                                 r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800 +
                                                                            r2 * (1.0 / 6227020800.0 +
                                                                                  r2 * (-1.0 / 1307674368000.0))))))));
    double cr =
        1.0 +
        r2 * (-0.5 +
              r2 * (1.0 / 24 + r2 * (-1.0 / 720 +
                                     r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600.0 +
                                                                                      r2 * (-1.0 / 87178291200.0)))))));
    // The quadrant, also for negative k: x = -pi/2 has k = -1 and q = 3, so s = -cr = -1 and c =
    // sr = 0.
    long q = static_cast<long>(k) & 3;
    switch (q) {
        case 0:
            s = sr;
            c = cr;
            break;
        case 1:
            s = cr;
            c = -sr;
            break;
        case 2:
            s = -sr;
            c = -cr;
            break;
        default:
            s = -cr;
            c = sr;
            break;
    }
}
inline double sin(double x) {
    double s, c;
    sincos(x, s, c);
    return s;
}
inline double cos(double x) {
    double s, c;
    sincos(x, s, c);
    return c;
}

// Arc tangent: two argument halvings, then the series.
inline double atanUnit(double x) {  // |x| <= 1
    // Each pass halves the angle, so 1 (pi/4) shrinks to tan(pi/32), about 0.098, where eight
    // terms suffice. Three halvings are why the sum is multiplied by 8.
    for (int i = 0; i < 3; ++i) x = x / (1.0 + std::sqrt(1.0 + x * x));
    double x2 = x * x, term = x, sum = x;
    for (int n = 1; n < 8; ++n) {
        term *= -x2;
        sum += term / (2 * n + 1);
    }
    return sum * 8.0;
}
inline double atan(double x) {
    if (x > 1.0) return kPi / 2 - atanUnit(1.0 / x);
    if (x < -1.0) return -kPi / 2 - atanUnit(1.0 / x);
    return atanUnit(x);
}
inline double atan2(double y, double x) {
    if (x == 0.0 && y == 0.0) return 0.0;
    // Dividing by the larger magnitude keeps the ratio within atanUnit's range. For y = 1, x = -1
    // the ratio gives -pi/4, and adding pi makes 3pi/4.
    if (std::fabs(x) >= std::fabs(y)) {
        double a = atanUnit(y / x);
        if (x > 0) return a;
        return y >= 0 ? a + kPi : a - kPi;
    }
    double a = atanUnit(x / y);
    return y > 0 ? kPi / 2 - a : -kPi / 2 - a;
}
inline double acos(double x) {
    // Keeps the product under the root from going negative when rounding has pushed x just past 1.
    x = clamp(x, -1.0, 1.0);
    return atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

inline double exp(double x) {
    if (std::isnan(x)) return x;  // as std::exp; the exponent below would be NaN cast to int
    if (x < -700) return 0.0;
    if (x > 700) x = 700;
    double k = std::nearbyint(x / 0.69314718055994530942);
    const double l1 = 6.93147180369123816490e-01, l2 = 1.90821492927058770002e-10;
    // Leaves |r| at most about 0.35; ldexp puts the factor 2^k back.
    double r = (x - k * l1) - k * l2;
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < 15; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}
inline double log(double x) {
    if (x <= 0) return -1e300;
    int e;
    double m = std::frexp(x, &e);  // m in [0.5, 1)
    // Centres m on 1 so that s stays within 0.172. For x = 8, frexp gives 0.5 and 4; this makes
    // them 1 and 3, and the result is 3 ln 2.
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        e -= 1;
    }
    double s = (m - 1.0) / (m + 1.0), s2 = s * s, term = s, sum = s;
    for (int n = 1; n < 14; ++n) {
        term *= s2;
        sum += term / (2 * n + 1);
    }
    return 2.0 * sum + e * 0.69314718055994530942;
}
inline double pow(double a, double b) {
    // Zero and negative bases give 0 whatever the exponent, even for b = 0.
    if (a <= 0) return 0.0;
    return exp(b * log(a));
}
inline double tanh(double x) {
    if (x > 20) return 1.0;
    if (x < -20) return -1.0;
    double e = exp(2 * x);
    return (e - 1) / (e + 1);
}

}  // namespace dm
