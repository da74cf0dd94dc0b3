// Writes examples/sample.pcx: a 96 x 64, 256-colour PCX image whose palette
// is 16 colour families of 16 shades each, dark to light, and whose picture
// is a few lit spheres on a tiled floor, so that the shading table made from
// it shows real ramps.
//
//   make_sample OUTPUT.pcx
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "pcx_builder.hpp"

namespace {

struct colour {
    double r, g, b;
};

// Full-strength hues; each becomes a ramp from near black through the hue
// towards white.
constexpr colour families[16] = {
    {0.80, 0.80, 0.80}, {0.85, 0.12, 0.10}, {0.95, 0.50, 0.10}, {0.95, 0.85, 0.20},
    {0.55, 0.85, 0.15}, {0.15, 0.65, 0.25}, {0.10, 0.60, 0.55}, {0.20, 0.80, 0.90},
    {0.30, 0.55, 0.95}, {0.15, 0.25, 0.85}, {0.35, 0.20, 0.70}, {0.60, 0.25, 0.80},
    {0.85, 0.20, 0.65}, {0.95, 0.60, 0.70}, {0.55, 0.35, 0.20}, {0.95, 0.75, 0.60},
};

std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

std::array<std::uint8_t, 768> ramp_palette()
{
    std::array<std::uint8_t, 768> p{};
    for (int f = 0; f < 16; ++f) {
        for (int s = 0; s < 16; ++s) {
            const double v = s / 15.0;
            const colour base = families[f];
            // Up to the knee the hue brightens from a dark shade of itself;
            // past it, it fades towards white.
            constexpr double knee = 0.65;
            auto component = [&](double c) {
                return v < knee ? c * (0.12 + 0.88 * v / knee) : c + (1.0 - c) * 0.85 * (v - knee) / (1.0 - knee);
            };
            const auto i = static_cast<std::size_t>(16 * f + s);
            p[3 * i] = to_byte(component(base.r));
            p[3 * i + 1] = to_byte(component(base.g));
            p[3 * i + 2] = to_byte(component(base.b));
        }
    }
    return p;
}

struct sphere {
    double x, y, radius;
    int family;
};

std::uint8_t shade(int family, double light)
{
    return static_cast<std::uint8_t>(16 * family + std::clamp(static_cast<int>(std::lround(light * 15.0)), 0, 15));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_sample OUTPUT.pcx\n", stderr);
        return 1;
    }
    shadegen::testing::pcx_image image;
    image.width = 96;
    image.height = 64;
    image.palette = ramp_palette();
    image.pixels.resize(96 * 64);

    const sphere spheres[] = {
        {17, 21, 13, 1}, {48, 19, 12, 4}, {79, 21, 13, 9}, {31, 47, 12, 3}, {64, 46, 13, 12},
    };
    const double lx = -0.5, ly = -0.6, lz = 0.62;  // light from the upper left, towards the viewer
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            // Floor: two browns in a checker, darker towards the top.
            const bool dark_tile = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint8_t pixel = shade(14, 0.25 + 0.35 * y / 63.0 + (dark_tile ? 0.0 : 0.12));
            for (const sphere& s : spheres) {
                const double dx = (x + 0.5 - s.x) / s.radius, dy = (y + 0.5 - s.y) / s.radius;
                const double r2 = dx * dx + dy * dy;
                if (r2 > 1.0)
                    continue;
                const double dz = std::sqrt(1.0 - r2);
                const double lambert = std::max(0.0, dx * lx + dy * ly + dz * lz);
                pixel = shade(s.family, 0.12 + 0.88 * lambert);
            }
            image.pixels[static_cast<std::size_t>(96 * y + x)] = pixel;
        }
    }

    const std::vector<std::uint8_t> bytes = shadegen::testing::encode_pcx(image);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_sample: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
