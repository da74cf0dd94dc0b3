// OKLab, as Björn Ottosson published it ("A perceptual color space for
// image processing", 2020): linear sRGB to LMS by M1, the cube root of each,
// then to L, a, b by M2.
//
// The roots and powers are Newton's iterations, started above the root and
// stopped when they stop falling: only +, -, *, / and sqrt, which IEEE
// arithmetic rounds alike on every machine, unlike a C library's cbrt, pow
// and atan2.
#include "doctor/oklab.hpp"

#include <cmath>

namespace shadegen::doctor {
namespace {

// The n-th root of t, 0 <= t <= 1.
double root(double t, int n)
{
    if (t <= 0)
        return 0;
    double y = 1;
    for (int i = 0; i < 400; ++i) {
        double power = 1;
        for (int k = 1; k < n; ++k)
            power *= y;  // y^(n-1)
        const double next = ((n - 1) * y + t / power) / n;
        if (next >= y)
            break;
        y = next;
    }
    return y;
}

// The standard sRGB curve: an 8-bit component as linear light, 0 to 1.
double linear(std::uint8_t v)
{
    const double c = v / 255.0;
    if (c <= 0.04045)
        return c / 12.92;
    const double x = (c + 0.055) / 1.055;
    return x * x * root(x * x, 5);  // x^2.4
}

}  // namespace

oklab oklab_from_srgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const double r = linear(red), g = linear(green), b = linear(blue);
    const double l = root(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b, 3);
    const double m = root(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b, 3);
    const double s = root(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b, 3);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

bool hue_jump(const oklab& from, const oklab& to)
{
    constexpr double least = least_chroma * least_chroma;
    const double cf = from.chroma_squared(), ct = to.chroma_squared();
    if (cf < least || ct < least)
        return false;
    // More than 60 degrees apart: the cosine of the angle between them,
    // their dot product over their lengths' product, below one half.
    return from.a * to.a + from.b * to.b < 0.5 * std::sqrt(cf * ct);
}

double hue_degrees(const oklab& c)
{
    // atan2 from the four operations: reduced to the first eighth of the
    // circle, then its series, which converges there.
    const double x = c.a, y = c.b;
    const double ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    if (ax == 0 && ay == 0)
        return 0;
    const bool swap = ay > ax;
    const double t = swap ? ax / ay : ay / ax;  // 0 to 1
    // atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))), halving t twice, then the series.
    double u = t;
    for (int i = 0; i < 2; ++i)
        u = u / (1 + std::sqrt(1 + u * u));
    double sum = 0, term = u;
    for (int k = 0; k < 30; ++k) {
        sum += term / (2 * k + 1);
        term *= -u * u;
    }
    constexpr double pi = 3.14159265358979323846;
    double angle = 4 * sum;
    if (swap)
        angle = pi / 2 - angle;
    if (x < 0)
        angle = pi - angle;
    if (y < 0)
        angle = -angle;
    return angle * 180 / pi;
}

double hue_difference(const oklab& x, const oklab& y)
{
    double d = hue_degrees(x) - hue_degrees(y);
    if (d < 0)
        d = -d;
    return d > 180 ? 360 - d : d;
}

}  // namespace shadegen::doctor
