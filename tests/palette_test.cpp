/*
 * Tests working_palette's two ways in. from_file turns each byte of an 8-bit palette file into a
 * six-bit value by dropping its low two bits. from_six_bit copies six-bit values only when every
 * one is at most 63, and otherwise leaves its target palette unchanged.
 */
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "palette/palette.hpp"

namespace shadegen::testing {
namespace {

TEST(Palette, FileBytesAreShiftedRightByTwo)
{
    struct scaling {
        std::uint8_t file;
        std::uint8_t expected;
    };
    // Each pair is file >> 2: 3 gives 0, 4 gives 1, 127 gives 31 and 255 gives 63, so the largest
    // byte lands exactly on the six-bit maximum.
    const scaling cases[] = {{0, 0},    {1, 0},    {2, 0},    {3, 0},    {4, 1},    {5, 1},    {13, 3},  {26, 6},
                             {127, 31}, {128, 32}, {251, 62}, {252, 63}, {253, 63}, {254, 63}, {255, 63}};
    eight_bit_palette raw;
    // The 15 cases repeat across all palette_size bytes, with byte i taking case i % 15.
    for (std::size_t i = 0; i < palette_size; ++i)
        raw.bytes[i] = cases[i % std::size(cases)].file;
    const working_palette palette = working_palette::from_file(raw);
    for (std::size_t i = 0; i < palette_size; ++i)
        EXPECT_EQ(palette[i], cases[i % std::size(cases)].expected) << "byte " << i;
}

TEST(Palette, SixBitValuesOver63AreRefused)
{
    struct values_case {
        std::size_t at;
        std::uint8_t value;
        bool accepted;
    };
    for (const values_case c : {values_case{0, 63, true},
                                {767, 63, true},
                                {0, 64, false},
                                {767, 64, false},
                                {400, 128, false},
                                {5, 255, false}}) {
        std::array<std::uint8_t, palette_size> values{};
        values.fill(17);
        values[c.at] = c.value;
        working_palette p = make_palette({}, {1, 2, 3});
        // Kept to show that a refused array leaves p exactly as it was.
        const working_palette before = p;
        EXPECT_EQ(working_palette::from_six_bit(values, p), c.accepted) << c.value << " at " << c.at;
        if (c.accepted) {
            EXPECT_EQ(p.values(), values);
        } else {
            EXPECT_EQ(p, before) << "a refused palette must not be half taken";
        }
    }
}

}  // namespace
}  // namespace shadegen::testing
