// The palette doctor: hue jumps as defined (OKLab from sRGB, chroma at
// least 0.04, hues more than 60 degrees apart), against the definition
// written out plainly with the C library's maths; and the mend's promises.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "doctor/doctor.hpp"
#include "shadegen.h"

namespace shadegen::testing {
namespace {

// Lightness L and the two opposing colour axes a and b, in doubles for the plain side of each
// comparison.
struct lab {
    double l, a, b;
};

// OKLab as Ottosson publishes it, with cbrt, pow and atan2.
lab reference_oklab(int red, int green, int blue)
{
    // Undoes the sRGB curve: values up to 0.04045, that is 0 to 10 out of 255, scale linearly by
    // 1/12.92; higher ones follow the 2.4 power.
    const auto linear = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(red), g = linear(green), b = linear(blue);
    // Linear RGB is mixed into three responses, each cube-rooted, and a second matrix turns these
    // into L, a and b.
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

double reference_hue_difference(const lab& x, const lab& y)
{
    // atan2 gives hues from -180 to 180 degrees, so the raw gap can pass 180; it is then taken the
    // short way round, e.g. 170 and -170 give 340, reported as 20.
    double d = std::abs(std::atan2(x.b, x.a) - std::atan2(y.b, y.a)) * 180 / 3.14159265358979323846;
    return d > 180 ? 360 - d : d;
}

// White and black have zero a and b, and each primary checks the signs and sizes of both axes, to
// four decimals.
TEST(Oklab, IsOttossonsForKnownColours)
{
    struct known {
        int r, g, b;
        double l, a, bb;
    };
    const known colours[] = {
        {255, 255, 255, 1.0, 0.0, 0.0},
        {0, 0, 0, 0.0, 0.0, 0.0},
        {255, 0, 0, 0.6279554, 0.2248631, 0.1258463},
        {0, 255, 0, 0.8664396, -0.2338876, 0.1794985},
        {0, 0, 255, 0.4520137, -0.0324570, -0.3115281},
    };
    for (const known& k : colours) {
        const doctor::oklab c = doctor::oklab_from_srgb(static_cast<std::uint8_t>(k.r), static_cast<std::uint8_t>(k.g),
                                                        static_cast<std::uint8_t>(k.b));
        EXPECT_NEAR(c.l, k.l, 1e-4) << k.r << " " << k.g << " " << k.b;
        EXPECT_NEAR(c.a, k.a, 1e-4) << k.r << " " << k.g << " " << k.b;
        EXPECT_NEAR(c.b, k.bb, 1e-4) << k.r << " " << k.g << " " << k.b;
    }
    // Every grey has no hue.
    for (int v = 0; v < 256; v += 15) {
        // From 0 to 255 in steps of 15, both ends included; a chroma squared under 1e-12 means a
        // chroma under 1e-6.
        const auto g = static_cast<std::uint8_t>(v);
        EXPECT_LT(doctor::oklab_from_srgb(g, g, g).chroma_squared(), 1e-12) << v;
    }
}

// A palette of colours, each given as 8-bit red, green, blue.
std::vector<std::uint8_t> palette_of(std::initializer_list<std::initializer_list<int>> colours)
{
    // Always 768 bytes, so every call can read a full palette; colours not given stay black, and
    // the colours argument decides how many are looked at.
    std::vector<std::uint8_t> p(768, 0);
    std::size_t at = 0;
    for (const auto& c : colours)
        for (const int v : c)
            p[at++] = static_cast<std::uint8_t>(v);
    return p;
}

// One palette and the entry indices, in ascending order, that should be marked in each map.
struct jump_case {
    const char* name;
    std::vector<std::uint8_t> palette;
    int colours;
    std::vector<int> lighter_jumps, darker_jumps;  // the colours whose step jumps
};

void PrintTo(const jump_case& c, std::ostream* os) { *os << c.name; }

std::vector<jump_case> jump_cases()
{
    return {
        // Grey steps have no hue, whatever their neighbours'.
        {"Greys", palette_of({{0, 0, 0}, {128, 128, 128}, {255, 255, 255}}), 3, {}, {}},
        {"GreyBetweenHues", palette_of({{20, 60, 20}, {128, 128, 128}, {250, 200, 250}}), 3, {}, {}},
        // A green whose darker step is a dark red, and back.
        {"GreenTurnsMaroon", palette_of({{40, 160, 40}, {38, 10, 6}}), 2, {1}, {0}},
        // A ramp of one hue has none.
        {"OneHue", palette_of({{10, 40, 10}, {30, 100, 30}, {60, 180, 60}, {140, 240, 140}}), 4, {}, {}},
        // Colours past `colours` are not looked at.
        {"PastTheColours", palette_of({{40, 160, 40}, {38, 10, 6}}), 1, {}, {}},
    };
}

class HueJumps : public ::testing::TestWithParam<jump_case> {};

TEST_P(HueJumps, AreTheStepsThatTurnHue)
{
    const jump_case& c = GetParam();
    // The maps are not cleared first, so the test relies on the call writing all 256 entries, zero
    // past the colours given; the 8 is the bits per channel.
    std::uint8_t lighter[256], darker[256];
    ASSERT_EQ(shadegen_hue_jumps_n(c.palette.data(), c.colours, 8, lighter, darker), SHADEGEN_OK);
    std::vector<int> up, down;
    for (int i = 0; i < 256; ++i) {
        if (lighter[i] != 0)
            up.push_back(i);
        if (darker[i] != 0)
            down.push_back(i);
    }
    EXPECT_EQ(up, c.lighter_jumps);
    EXPECT_EQ(down, c.darker_jumps);
}

INSTANTIATE_TEST_SUITE_P(Cases, HueJumps, ::testing::ValuesIn(jump_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Steps whose hues differ by a little under and a little over 60 degrees,
// and colours a little under and over a chroma of 0.04, found with the
// plain definition: the library agrees with it on each.
TEST(HueJumps, FollowTheDefinitionAtItsEdges)
{
    // Steps of 5, 3 and 2 keep every candidate at or below this colour in each channel, from black
    // up to it.
    const lab from_lab = reference_oklab(200, 60, 40);
    int checked_under = 0, checked_over = 0, checked_faint = 0;
    for (int r = 0; r <= 200; r += 5)
        for (int g = 0; g <= 60; g += 3)
            for (int b = 0; b <= 40; b += 2) {
                const lab to_lab = reference_oklab(r, g, b);
                const double difference = reference_hue_difference(from_lab, to_lab);
                const double chroma = std::hypot(to_lab.a, to_lab.b);
                // Only candidates within 1.5 degrees of the 60-degree line or 0.004 of the 0.04
                // chroma line are tested, so the sweep dwells on the definition's edges.
                const bool near_edge = std::abs(difference - 60) < 1.5 || std::abs(chroma - 0.04) < 0.004;
                if (!near_edge || (r == 200 && g == 60 && b == 40))
                    continue;
                // Only the darker colour's chroma is tested, and the hue gap must be strictly over
                // 60, while a chroma of exactly 0.04 counts.
                const bool expected = chroma >= 0.04 && difference > 60;
                // The colour alone below the other in all three: its darker step.
                const std::vector<std::uint8_t> p = palette_of({{200, 60, 40}, {r, g, b}});
                std::uint8_t lighter[256], darker[256];
                ASSERT_EQ(shadegen_hue_jumps_n(p.data(), 2, 8, lighter, darker), SHADEGEN_OK);
                if ((r >> 2) == 50 && (g >> 2) == 15 && (b >> 2) == 10)
                    continue;  // the same colour at 6 bits: no step
                EXPECT_EQ(darker[0] != 0, expected)
                    << r << " " << g << " " << b << ": " << difference << " degrees, chroma " << chroma;
                (std::abs(chroma - 0.04) < 0.004 ? checked_faint : difference > 60 ? checked_over : checked_under)++;
            }
    EXPECT_GT(checked_under, 0);
    EXPECT_GT(checked_over, 0);
    EXPECT_GT(checked_faint, 0);
}

// Sums the maps' bytes rather than counting nonzero ones; tests only compare these sums with each
// other and with zero. EXPECT rather than ASSERT, since gtest's ASSERT needs a void function.
int jump_count(const std::uint8_t* palette, int colours, int bits = 8)
{
    std::uint8_t lighter[256], darker[256];
    EXPECT_EQ(shadegen_hue_jumps_n(palette, colours, bits, lighter, darker), SHADEGEN_OK);
    int n = 0;
    for (int c = 0; c < 256; ++c)
        n += lighter[c] + darker[c];
    return n;
}

struct jumpy {
    std::vector<std::uint8_t> palette;
    int colours;
};

// Palettes with jumps: the green and maroon, a ramp that swings through
// hues, and the 16 colours of old PC screens.
std::vector<jumpy> jumpy_palettes()
{
    // Each needs at least one jump, as the mend test asserts before mending.
    std::vector<jumpy> out = {
        {palette_of({{40, 160, 40}, {38, 10, 6}}), 2},
        {palette_of({{20, 20, 80}, {40, 90, 60}, {160, 110, 60}, {250, 200, 240}, {0, 0, 0}, {255, 255, 255}}), 6},
    };
    out.push_back({palette_of({{0, 0, 0},
                               {0, 0, 170},
                               {0, 170, 0},
                               {0, 170, 170},
                               {170, 0, 0},
                               {170, 0, 170},
                               {170, 85, 0},
                               {170, 170, 170},
                               {85, 85, 85},
                               {85, 85, 255},
                               {85, 255, 85},
                               {85, 255, 255},
                               {255, 85, 85},
                               {255, 85, 255},
                               {255, 255, 85},
                               {255, 255, 255}}),
                   16});
    return out;
}

TEST(Mend, KeepsTheColoursAndLeavesFewerJumps)
{
    // For each, the mend must keep the given colours first and unchanged, add at least one, stay
    // within 256, and leave fewer jumps than before.
    for (const auto& [palette, colours] : jumpy_palettes()) {
        const int before = jump_count(palette.data(), colours);
        ASSERT_GT(before, 0);
        std::uint8_t mended[768];
        int count = 0;
        ASSERT_EQ(shadegen_mend_n(palette.data(), colours, 8, mended, &count), SHADEGEN_OK);
        EXPECT_GT(count, colours);
        EXPECT_LE(count, 256);
        EXPECT_TRUE(std::equal(palette.begin(), palette.begin() + 3 * colours, mended)) << "a colour changed";
        // Zero past the mended colours, so the result is a complete 768-byte palette.
        for (int i = 3 * count; i < 768; ++i)
            ASSERT_EQ(mended[i], 0) << "not zero past the mended palette";
        EXPECT_LT(jump_count(mended, count), before);
    }
}

TEST(Mend, AddsNothingWithoutJumpsAndNothingPastTheLastEntry)
{
    // No jumps: the palette as it is.
    const std::vector<std::uint8_t> ramp = palette_of({{10, 40, 10}, {30, 100, 30}, {60, 180, 60}, {140, 240, 140}});
    std::uint8_t mended[768];
    int count = 0;
    ASSERT_EQ(shadegen_mend_n(ramp.data(), 4, 8, mended, &count), SHADEGEN_OK);
    EXPECT_EQ(count, 4);
    // The whole 768 bytes are compared, so the mend must also leave the unused entries zero.
    EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), mended));

    // A full palette with jumps has no room: the green and maroon, then black.
    const std::vector<std::uint8_t> full = palette_of({{40, 160, 40}, {38, 10, 6}});
    // Entries 2 to 255 are black, so all 256 slots are taken and the count stays 256.
    ASSERT_GT(jump_count(full.data(), 256), 0);
    ASSERT_EQ(shadegen_mend_n(full.data(), 256, 8, mended, &count), SHADEGEN_OK);
    EXPECT_EQ(count, 256);
    EXPECT_TRUE(std::equal(full.begin(), full.end(), mended));
}

TEST(Mend, MendsASixBitPaletteInSixBitsInPlace)
{
    std::vector<std::uint8_t> six = palette_of({{10, 40, 10}, {9, 2, 1}});
    const std::vector<std::uint8_t> given = six;
    ASSERT_GT(jump_count(six.data(), 2, 6), 0);
    int count = 0;
    // Input and output are one buffer; the first two colours must still be there after, and every
    // byte of the result within 0 to 63.
    ASSERT_EQ(shadegen_mend_n(six.data(), 2, 6, six.data(), &count), SHADEGEN_OK);
    EXPECT_GT(count, 2);
    EXPECT_TRUE(std::equal(given.begin(), given.begin() + 6, six.begin()));
    for (int i = 0; i < 3 * count; ++i)
        EXPECT_LE(six[static_cast<std::size_t>(i)], 63);
    // Jumps counted in six bits on both sides, the mended palette against the two given colours.
    EXPECT_LT(jump_count(six.data(), count, 6), jump_count(given.data(), 2, 6));
}

TEST(Doctor, RefusesAsTheOtherCallsDoAndWritesNothing)
{
    const std::vector<std::uint8_t> p = palette_of({{40, 160, 40}, {38, 10, 6}});
    std::vector<std::uint8_t> over = p;
    // 64 is one past the six-bit maximum of 63.
    over[0] = 64;
    struct refusal {
        const char* name;
        const std::uint8_t* palette;
        int colours, bits;
        shadegen_status status;
    };
    // Colour counts of 0 and 257 and a bit depth of 7 are refused, while 6 and 8 bits are used in
    // the other tests.
    const refusal cases[] = {
        {"null palette", nullptr, 2, 8, SHADEGEN_ERR_NULL},
        {"no colours", p.data(), 0, 8, SHADEGEN_ERR_COLOURS},
        {"too many colours", p.data(), 257, 8, SHADEGEN_ERR_COLOURS},
        {"seven bits", p.data(), 2, 7, SHADEGEN_ERR_BITS},
        {"six bits over 63", over.data(), 2, 6, SHADEGEN_ERR_RANGE},
    };
    for (const refusal& r : cases) {
        std::uint8_t lighter[256], darker[256], mended[768];
        // 0xEE and -5 are sentinels: after a refusal the first byte of each output and the count
        // must keep them.
        std::fill(std::begin(lighter), std::end(lighter), 0xEE);
        std::fill(std::begin(darker), std::end(darker), 0xEE);
        std::fill(std::begin(mended), std::end(mended), 0xEE);
        int count = -5;
        EXPECT_EQ(shadegen_hue_jumps_n(r.palette, r.colours, r.bits, lighter, darker), r.status) << r.name;
        EXPECT_EQ(shadegen_mend_n(r.palette, r.colours, r.bits, mended, &count), r.status) << r.name;
        EXPECT_EQ(lighter[0], 0xEE) << r.name;
        EXPECT_EQ(darker[0], 0xEE) << r.name;
        EXPECT_EQ(mended[0], 0xEE) << r.name;
        EXPECT_EQ(count, -5) << r.name;
    }
    std::uint8_t maps[256], mended[768];
    // One array as both maps is refused with its own status; a null map, count or output array
    // gives the null status.
    EXPECT_EQ(shadegen_hue_jumps_n(p.data(), 2, 8, maps, maps), SHADEGEN_ERR_SAME_ARRAY);
    EXPECT_EQ(shadegen_hue_jumps_n(p.data(), 2, 8, nullptr, maps), SHADEGEN_ERR_NULL);
    EXPECT_EQ(shadegen_mend_n(p.data(), 2, 8, mended, nullptr), SHADEGEN_ERR_NULL);
    EXPECT_EQ(shadegen_mend_n(p.data(), 2, 8, nullptr, nullptr), SHADEGEN_ERR_NULL);
}

// Names are checked only for these sample colours, each given as 8-bit sRGB and converted to OKLab
// first.
TEST(ColourNames, AreAnArtistsWords)
{
    struct named {
        int r, g, b;
        const char* name;
    };
    const named colours[] = {
        {0, 0, 0, "black"},     {255, 255, 255, "white"}, {128, 128, 128, "grey"}, {60, 60, 60, "dark grey"},
        {40, 160, 40, "green"}, {128, 0, 0, "maroon"},    {220, 30, 30, "red"},    {30, 40, 200, "blue"},
        {10, 20, 90, "navy"},   {240, 200, 20, "yellow"}, {120, 70, 20, "brown"},  {150, 200, 250, "sky blue"},
    };
    for (const named& n : colours)
        EXPECT_STREQ(
            doctor::colour_name(doctor::oklab_from_srgb(static_cast<std::uint8_t>(n.r), static_cast<std::uint8_t>(n.g),
                                                        static_cast<std::uint8_t>(n.b))),
            n.name)
            << n.r << " " << n.g << " " << n.b;
}

}  // namespace
}  // namespace shadegen::testing
