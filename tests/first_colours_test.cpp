// Tables, step maps and reports of a palette's first N colours alone: only
// those colours are steps, and every entry past them is its own step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "fixtures.hpp"
#include "palettes.hpp"
#include "shadegen.h"
#include "shading/reference.hpp"

namespace shadegen::testing {
namespace {

// The smallest and largest counts, along with 16, 200 and the neighbours of 64 and 256.
constexpr std::size_t counts[] = {1, 2, 5, 16, 63, 64, 65, 200, 255, 256};

// The reference, told to take only the first `colours` as candidates.
std::unique_ptr<reference::tables> restricted_reference(const working_palette& palette, std::size_t colours)
{
    // Kept on the heap, as the tables hold a whole 256 by 256 shade table.
    auto t = std::make_unique<reference::tables>();
    // The third argument limits the candidate steps to the first `colours` entries.
    reference::generate(palette, *t, colours);
    return t;
}

TEST(FirstColours, EveryKernelAndTheLibraryMakeTheRestrictedReferenceTable)
{
    const auto table = std::make_unique<table_bytes>();
    step_map lighter, darker;
    for (const auto& [name, palette] : test_palettes())
        for (const std::size_t n : counts) {
            const auto expected = restricted_reference(palette, n);
            for (const kernel& k : all_kernels()) {
                // A kernel whose supported() is false is skipped rather than failed, so the test
                // still runs where some kernels cannot.
                if (!k.supported())
                    continue;
                // Each kernel in turn fills the same table and step maps, and each result must
                // equal the restricted reference exactly.
                generate_shade_table_n(palette, n, *table, k);
                ASSERT_TRUE(*table == expected->shade_table) << k.name << " on " << name << ", " << n << " colours";
                build_step_maps_n(palette, n, lighter, darker, k);
                ASSERT_EQ(lighter, expected->lighter_step) << k.name << " on " << name << ", " << n << " colours";
                ASSERT_EQ(darker, expected->darker_step) << k.name << " on " << name << ", " << n << " colours";
            }
            // The C entry points take the palette's raw values at a depth of 6, so any value over
            // 63 would be refused.
            const auto values = palette.values();
            ASSERT_EQ(shadegen_table_n(values.data(), static_cast<int>(n), 6, table->data()), SHADEGEN_OK);
            ASSERT_TRUE(*table == expected->shade_table) << "shadegen_table_n on " << name << ", " << n << " colours";
            ASSERT_EQ(shadegen_step_maps_n(values.data(), static_cast<int>(n), 6, lighter.data(), darker.data()),
                      SHADEGEN_OK);
            ASSERT_EQ(lighter, expected->lighter_step);
            ASSERT_EQ(darker, expected->darker_step);
        }
}

TEST(FirstColours, AllOfThemIsTheWholeTable)
{
    const auto whole = std::make_unique<table_bytes>(), first = std::make_unique<table_bytes>();
    for (const auto& [name, palette] : test_palettes()) {
        const eight_bit_palette raw = to_eight_bit_palette(palette);
        // Each palette in eight-bit form at depth 8; asking for all 256 colours must give the same
        // table, byte for byte.
        ASSERT_EQ(shadegen_table(raw.bytes.data(), 8, whole->data()), SHADEGEN_OK);
        ASSERT_EQ(shadegen_table_n(raw.bytes.data(), 256, 8, first->data()), SHADEGEN_OK);
        EXPECT_TRUE(*whole == *first) << name;
    }
}

// Rows past the colours hold their own index but for column 0; the rows of
// the colours name only colours; what lies past them is never read.
TEST(FirstColours, RowsPastTheColoursAreTheirOwnAndWhatLiesThereIsNotRead)
{
    // A copy of the values, so that the entries past the first colours can be overwritten.
    std::array<std::uint8_t, palette_size> values = random_palette(9).values();
    const auto clean = std::make_unique<table_bytes>(), junk = std::make_unique<table_bytes>();
    constexpr int n = 16;
    ASSERT_EQ(shadegen_table_n(values.data(), n, 6, clean->data()), SHADEGEN_OK);
    std::fill(values.begin() + 3 * n, values.end(), std::uint8_t{200});  // over 63: an error if it were read
    ASSERT_EQ(shadegen_table_n(values.data(), n, 6, junk->data()), SHADEGEN_OK);
    // Equal tables show that no value past the first 16 colours, from index 48 of the value array
    // on, was read.
    EXPECT_TRUE(*clean == *junk);
    for (std::size_t row = 0; row < 256; ++row)
        for (std::size_t column = 0; column < 256; ++column) {
            const std::uint8_t cell = (*clean)[256 * row + column];
            // Column 0 is 0 in every row, in the colours' rows and in the rest alike.
            if (column == 0)
                ASSERT_EQ(cell, 0);
            else if (row >= n)
                ASSERT_EQ(cell, row) << "row " << row << ", column " << column;
            else
                ASSERT_LT(cell, n) << "row " << row << ", column " << column;
        }
}

TEST(FirstColours, StatusesLeaveTheOutputsAlone)
{
    const std::array<std::uint8_t, palette_size> values = random_palette(4).values();
    struct status_case {
        int colours, bits;
        shadegen_status expected;
    };
    // {0, 7} is wrong in both ways and gets SHADEGEN_ERR_COLOURS, so the count is checked before
    // the bits; 1 and 256 are the accepted ends of the range.
    const status_case cases[] = {
        {0, 6, SHADEGEN_ERR_COLOURS}, {257, 6, SHADEGEN_ERR_COLOURS}, {-1, 8, SHADEGEN_ERR_COLOURS},
        {0, 7, SHADEGEN_ERR_COLOURS}, {16, 7, SHADEGEN_ERR_BITS},     {1, 6, SHADEGEN_OK},
        {256, 6, SHADEGEN_OK},
    };
    for (const auto& c : cases) {
        // Every output starts as 0xA5, so any write made by a failing call shows.
        std::vector<std::uint8_t> table(65536, 0xA5), lighter(256, 0xA5), darker(256, 0xA5);
        const auto report = std::make_unique<shadegen_palette_report_n>();
        // Filling the report with 0xA5 makes its colours field read 0xA5A5A5A5 if nothing touches
        // it.
        std::memset(report.get(), 0xA5, sizeof *report);
        EXPECT_EQ(shadegen_table_n(values.data(), c.colours, c.bits, table.data()), c.expected) << c.colours;
        EXPECT_EQ(shadegen_step_maps_n(values.data(), c.colours, c.bits, lighter.data(), darker.data()), c.expected);
        EXPECT_EQ(shadegen_report_n(values.data(), c.colours, c.bits, report.get()), c.expected);
        if (c.expected != SHADEGEN_OK) {
            EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](std::uint8_t b) { return b == 0xA5; }));
            EXPECT_TRUE(std::all_of(lighter.begin(), lighter.end(), [](std::uint8_t b) { return b == 0xA5; }));
            EXPECT_EQ(report->colours, static_cast<int>(0xA5A5A5A5));
        }
    }
    // One array passed as both maps is refused by the counted form and the whole-palette form
    // alike.
    std::uint8_t maps[256];
    EXPECT_EQ(shadegen_step_maps_n(values.data(), 16, 6, maps, maps), SHADEGEN_ERR_SAME_ARRAY);
    EXPECT_EQ(shadegen_step_maps(values.data(), 6, maps, maps), SHADEGEN_ERR_SAME_ARRAY);
}

// The worked example's five colours: 1 and 3 the same grey, 4 lighter or
// darker than neither of them. Past them the whole palette is black, which
// a report of all 256 counts as 251 duplicates of colour 0, beside 3.
TEST(FirstColours, ReportNamesEachColour)
{
    const working_palette palette = make_palette({{0, 0, 0}, {10, 10, 10}, {20, 20, 20}, {10, 10, 10}, {5, 20, 0}});
    const auto report = std::make_unique<shadegen_palette_report_n>();
    ASSERT_EQ(shadegen_report_n(palette.data(), 5, 6, report.get()), SHADEGEN_OK);
    struct colour_case {
        std::uint8_t lighter, darker, lighter_ramp, darker_ramp, lighter_end, darker_end, duplicate, duplicate_of;
    };
    // Fields run lighter, darker, lighter_ramp, darker_ramp, lighter_end, darker_end, duplicate,
    // duplicate_of. Colour 0 steps up to 1 and then to 2, a ramp of 2. Colour 2 is its own lighter
    // step, and so a lighter end. Colour 3 steps as colour 1 does and is flagged a duplicate of
    // it, while every other colour is its own duplicate_of.
    const colour_case expected[] = {
        {1, 0, 2, 0, 0, 1, 0, 0},                            // black: the darkest, two steps to the lightest
        {2, 0, 1, 1, 0, 0, 0, 1}, {2, 1, 0, 2, 1, 0, 0, 2},  // the lightest grey ends every ramp up
        {2, 0, 1, 1, 0, 0, 1, 1},                            // the same grey as colour 1
        {2, 0, 1, 1, 0, 0, 0, 4},
    };
    for (std::size_t c = 0; c < 5; ++c) {
        const shadegen_colour_report& got = report->colour[c];
        const colour_case& want = expected[c];
        EXPECT_EQ(got.lighter, want.lighter) << "colour " << c;
        EXPECT_EQ(got.darker, want.darker) << "colour " << c;
        EXPECT_EQ(got.lighter_ramp, want.lighter_ramp) << "colour " << c;
        EXPECT_EQ(got.darker_ramp, want.darker_ramp) << "colour " << c;
        EXPECT_EQ(got.lighter_end, want.lighter_end) << "colour " << c;
        EXPECT_EQ(got.darker_end, want.darker_end) << "colour " << c;
        EXPECT_EQ(got.isolated, 0) << "colour " << c;
        EXPECT_EQ(got.duplicate, want.duplicate) << "colour " << c;
        EXPECT_EQ(got.duplicate_of, want.duplicate_of) << "colour " << c;
    }
    EXPECT_EQ(report->colours, 5);
    const shadegen_palette_report& sum = report->summary;
    // One lighter end (colour 2), one darker end (colour 0) and one duplicate (colour 3).
    EXPECT_EQ(sum.lighter_ends, 1);
    EXPECT_EQ(sum.darker_ends, 1);
    EXPECT_EQ(sum.duplicates, 1);
    EXPECT_EQ(sum.isolated_count, 0);
    // The lighter ramps are 2, 1, 0, 1, 1, so the shortest is 0, the median 1 and the longest 2;
    // the darker ramps are 0, 1, 2, 1, 1, whose median is also 1.
    EXPECT_EQ(sum.lighter.shortest, 0);
    EXPECT_EQ(sum.lighter.median, 1.0);
    EXPECT_EQ(sum.lighter.longest, 2);
    EXPECT_EQ(sum.darker.median, 1.0);
    EXPECT_EQ(report->colour[5].lighter, 0) << "past the colours, nothing";

    shadegen_palette_report all;
    // shadegen_report takes no count and reads all 256 entries.
    ASSERT_EQ(shadegen_report(palette.data(), 6, &all), SHADEGEN_OK);
    EXPECT_EQ(all.duplicates, 252);
}

TEST(FirstColours, ReportOfAllIsTheWholeReport)
{
    // One report on the heap, reused for every palette.
    const auto report = std::make_unique<shadegen_palette_report_n>();
    for (const auto& [name, palette] : test_palettes()) {
        shadegen_palette_report whole;
        ASSERT_EQ(shadegen_report(palette.data(), 6, &whole), SHADEGEN_OK);
        ASSERT_EQ(shadegen_report_n(palette.data(), 256, 6, report.get()), SHADEGEN_OK);
        const shadegen_palette_report& sum = report->summary;
        EXPECT_EQ(sum.lighter_ends, whole.lighter_ends) << name;
        EXPECT_EQ(sum.darker_ends, whole.darker_ends) << name;
        EXPECT_EQ(sum.duplicates, whole.duplicates) << name;
        EXPECT_EQ(sum.isolated_count, whole.isolated_count) << name;
        // The isolated lists are compared in all 256 places, not only by their counts.
        EXPECT_TRUE(std::equal(sum.isolated, sum.isolated + 256, whole.isolated)) << name;
        // The lighter and darker ramp statistics are compared the same way.
        for (const auto& [got, want] : {std::pair{sum.lighter, whole.lighter}, std::pair{sum.darker, whole.darker}}) {
            EXPECT_EQ(got.shortest, want.shortest) << name;
            EXPECT_EQ(got.median, want.median) << name;
            EXPECT_EQ(got.longest, want.longest) << name;
        }
    }
}

}  // namespace
}  // namespace shadegen::testing
