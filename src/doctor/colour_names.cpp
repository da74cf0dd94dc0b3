// Colours in the words an artist uses, from their OKLab lightness, chroma
// and hue: greys by lightness; the rest by hue, in families each with its
// own words for dark and light ("maroon" is dark red, "navy" dark blue,
// "brown" dark orange) and its own bounds for them, as a hue's purest
// colour is light (yellow) or dark (blue).
#include "doctor/doctor.hpp"

namespace shadegen::doctor {
namespace {

struct family {
    double up_to;                    // hue in degrees, 0 to 360, below which it is this family
    double dark_below, light_above;  // lightness: each hue is darkest and lightest at its own
    const char *dark, *plain, *light;
};

// OKLab hues: sRGB's red is at about 29 degrees, orange 53, yellow 110,
// green 142, cyan 195, blue 264, magenta 328.
constexpr family families[] = {
    {15, 0.45, 0.70, "crimson", "red", "pink"},
    {45, 0.45, 0.78, "maroon", "red", "salmon"},
    {80, 0.55, 0.85, "brown", "orange", "peach"},
    {125, 0.65, 0.975, "olive", "yellow", "cream"},
    {165, 0.45, 0.82, "dark green", "green", "light green"},
    {210, 0.60, 0.93, "teal", "cyan", "light cyan"},
    {245, 0.45, 0.75, "dark blue", "azure", "sky blue"},
    {285, 0.35, 0.75, "navy", "blue", "sky blue"},
    {315, 0.40, 0.75, "indigo", "purple", "lavender"},
    {345, 0.45, 0.80, "plum", "magenta", "pink"},
    {360, 0.45, 0.70, "crimson", "red", "pink"},
};

}  // namespace

const char* colour_name(const oklab& c)
{
    if (c.chroma_squared() < least_chroma * least_chroma) {
        if (c.l < 0.2)
            return "black";
        if (c.l > 0.94)
            return "white";
        return c.l < 0.45 ? "dark grey" : c.l > 0.75 ? "light grey" : "grey";
    }
    double hue = hue_degrees(c);
    if (hue < 0)
        hue += 360;
    for (const family& f : families)
        if (hue < f.up_to)
            return c.l < f.dark_below ? f.dark : c.l > f.light_above ? f.light : f.plain;
    return "red";
}

}  // namespace shadegen::doctor
