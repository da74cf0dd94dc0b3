#pragma once

// Colours in OKLab, Björn Ottosson's perceptual colour space: lightness L
// (0 black to 1 white) and a, b, whose angle is the hue and whose length the
// chroma. Made from 8-bit sRGB by the standard sRGB curve and Ottosson's
// published matrices, with nothing but the four operations and square
// roots, which IEEE arithmetic rounds the same everywhere: every front
// (native, WebAssembly, Windows) gets the same colours, to the last bit.

#include <cstdint>

namespace shadegen::doctor {

struct oklab {
    double l, a, b;

    double chroma_squared() const { return a * a + b * b; }
};

oklab oklab_from_srgb(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Colours of less chroma than this have no hue worth naming.
constexpr double least_chroma = 0.04;

// A hue jump: both colours have chroma of at least least_chroma, and their
// hues differ by more than 60 degrees.
bool hue_jump(const oklab& from, const oklab& to);

// The hue in degrees, -180 to 180, and the angle between two hues, 0 to 180.
double hue_degrees(const oklab& c);
double hue_difference(const oklab& x, const oklab& y);

}  // namespace shadegen::doctor
