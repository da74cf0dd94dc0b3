// Art of colours on a palette: the nearest entry of every colour, found
// fast, is the one the plain search over all entries finds; transparent
// pixels stay transparent; swatches are an image's colours in order.
#include <gtest/gtest.h>

#include <random>

#include "art/art.hpp"
#include "fixtures.hpp"

namespace shadegen::testing {
namespace {

// The definition: least squared distance in 8-bit RGB, lowest entry first.
std::uint8_t nearest_by_looking_at_all(const eight_bit_palette& p, int colours, std::uint8_t r, std::uint8_t g,
                                       std::uint8_t b)
{
    int best = -1, best_distance = 0;
    for (int c = 0; c < colours; ++c) {
        const auto* e = p.bytes.data() + 3 * c;
        const int d = (r - e[0]) * (r - e[0]) + (g - e[1]) * (g - e[1]) + (b - e[2]) * (b - e[2]);
        if (best < 0 || d < best_distance) {
            best = c;
            best_distance = d;
        }
    }
    return static_cast<std::uint8_t>(best);
}

struct palette_case {
    const char* name;
    eight_bit_palette palette;
    int colours;
};

std::vector<palette_case> palette_cases()
{
    std::vector<palette_case> out;
    out.push_back({"random256", random_eight_bit_palette(11), 256});
    out.push_back({"random16", random_eight_bit_palette(12), 16});
    eight_bit_palette greys;
    for (std::size_t i = 0; i < 256; ++i)
        greys.bytes[3 * i] = greys.bytes[3 * i + 1] = greys.bytes[3 * i + 2] = static_cast<std::uint8_t>(i);
    out.push_back({"greys", greys, 256});
    // Few colours, many of them the same and many equally near the cube's
    // corners and cells' edges.
    eight_bit_palette ties;
    const std::uint8_t values[] = {0, 16, 32, 15, 0, 255, 128, 128, 128, 16, 16, 16, 0, 16, 32, 240, 240, 240};
    std::copy(std::begin(values), std::end(values), ties.bytes.begin());
    out.push_back({"duplicates and ties", ties, 6});
    out.push_back({"one colour", random_eight_bit_palette(13), 1});
    return out;
}

TEST(NearestColours, IsTheEntryALookAtEveryEntryFinds)
{
    std::mt19937 random(5);
    for (const palette_case& c : palette_cases()) {
        const art::nearest_colours nearest(c.palette, c.colours);
        std::size_t wrong = 0;
        const auto check = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            bool exact = false;
            const std::uint8_t found = nearest.find(r, g, b, exact);
            const std::uint8_t expected = nearest_by_looking_at_all(c.palette, c.colours, r, g, b);
            const auto* e = c.palette.bytes.data() + 3 * std::size_t{expected};
            if (found != expected || exact != (e[0] == r && e[1] == g && e[2] == b))
                ++wrong;
        };
        // Every cell's corners and middles, every palette colour, and more at random.
        for (int r = 0; r < 256; r += 15)
            for (int g = 0; g < 256; g += 15)
                for (int b = 0; b < 256; b += 15)
                    check(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
        for (int i = 0; i < c.colours; ++i)
            check(c.palette.bytes[3 * i], c.palette.bytes[3 * i + 1], c.palette.bytes[3 * i + 2]);
        for (int i = 0; i < 100000; ++i)
            check(static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                  static_cast<std::uint8_t>(random()));
        EXPECT_EQ(wrong, 0u) << c.name;
    }
}

TEST(MapColours, LeavesAlphaZeroTransparentAndCountsOnlyColoursNotInThePalette)
{
    eight_bit_palette palette;
    const std::uint8_t entries[] = {0, 0, 0, 255, 255, 255, 200, 10, 10};
    std::copy(std::begin(entries), std::end(entries), palette.bytes.begin());
    const art::nearest_colours nearest(palette, 3);
    const std::vector<std::uint8_t> rgba = {
        200, 10,  10,  255,  // red, exactly
        1,   2,   3,   0,    // transparent, whatever its colour
        250, 250, 250, 128,  // near white, half transparent: mapped by its colour
        200, 10,  10,  0,    // transparent, though a palette colour
    };
    std::vector<std::uint8_t> indices(4), mask(4);
    const art::mapping m = art::map_colours(rgba, nearest, indices, mask);
    EXPECT_EQ(indices, (std::vector<std::uint8_t>{2, 0, 1, 0}));
    EXPECT_EQ(mask, (std::vector<std::uint8_t>{255, 0, 255, 0}));
    EXPECT_EQ(m.inexact, 1u);
    EXPECT_EQ(m.transparent, 2u);
}

TEST(Swatches, AreTheOpaqueColoursInTheOrderTheyAppear)
{
    const std::vector<std::uint8_t> rgba = {
        0, 0, 0, 0,    // the transparent background: no colour
        9, 8, 7, 255,  //
        1, 2, 3, 255,  //
        9, 8, 7, 255,  // again
        0, 0, 0, 0,    //
        4, 5, 6, 10,   // faint, but a colour
    };
    const art::swatches s = art::swatch_colours(rgba);
    ASSERT_EQ(s.count, 3u);
    EXPECT_TRUE(std::equal(s.palette.bytes.begin(), s.palette.bytes.begin() + 9,
                           std::vector<std::uint8_t>{9, 8, 7, 1, 2, 3, 4, 5, 6}.begin()));
    EXPECT_EQ(s.palette.bytes[9], 0);
}

TEST(Swatches, CountPast256)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 1000; ++i)
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 0, 255});
    EXPECT_EQ(art::swatch_colours(rgba).count, 1000u);
}

}  // namespace
}  // namespace shadegen::testing
