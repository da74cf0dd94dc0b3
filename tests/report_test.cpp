/*
 * Checks make_report's summary of the lighter and darker step maps that build_step_maps derives
 * from a palette, against counts worked out by hand for three palettes.
 */
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "shading/report.hpp"

namespace shadegen::testing {
namespace {

shadegen_palette_report report_of(const working_palette& palette)
{
    step_map lighter, darker;
    build_step_maps(palette, lighter, darker);
    return make_report(palette, lighter, darker);
}

TEST(PaletteReport, WorkedExample)
{
    // Lighter steps: 0 -> 1 -> 2, 3 -> 2, 4 -> 2, 5..255 -> 1 -> 2, and 2 ends.
    // Darker steps: 2 -> 1 -> 0, 3 -> 0, 4 -> 0; 0 and 5..255 end.
    const shadegen_palette_report r =
        report_of(make_palette({{0, 0, 0}, {10, 10, 10}, {20, 20, 20}, {10, 10, 10}, {5, 20, 0}}));
    // Ends are entries whose step leads nowhere further. Lighter has only 2; darker has 0 and the
    // 251 entries from 5, 252 in all. Lighter chain lengths are one 0, three 1s and 252 2s, so the
    // median is 2.
    EXPECT_EQ(r.lighter_ends, 1);
    EXPECT_EQ(r.darker_ends, 252);
    EXPECT_EQ(r.duplicates, 252);  // entry 3, and 5..255 repeating entry 0
    EXPECT_EQ(r.lighter.shortest, 0);
    EXPECT_EQ(r.lighter.median, 2.0);
    EXPECT_EQ(r.lighter.longest, 2);
    EXPECT_EQ(r.darker.shortest, 0);
    EXPECT_EQ(r.darker.median, 0.0);
    EXPECT_EQ(r.darker.longest, 2);
    EXPECT_EQ(r.isolated_count, 0);
}

TEST(PaletteReport, AllEqualColoursAreAllIsolated)
{
    const shadegen_palette_report r = report_of(make_palette({}, {30, 30, 30}));
    EXPECT_EQ(r.lighter_ends, 256);
    EXPECT_EQ(r.darker_ends, 256);
    EXPECT_EQ(r.duplicates, 255);
    EXPECT_EQ(r.lighter.longest, 0);
    EXPECT_EQ(r.darker.longest, 0);
    EXPECT_EQ(r.isolated_count, 256);
}

TEST(PaletteReport, GreyRampEachShadeFourTimes)
{
    std::vector<rgb> entries;
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i / 4);
        entries.push_back({v, v, v});
    }
    // Grey g steps to g + 1 and ends at white: 63 - g steps, each length four times.
    const shadegen_palette_report r = report_of(make_palette(entries));
    // 64 greys each appear four times, so 192 are duplicates. Lengths 0 to 63 each occur four
    // times, and the middle two of the 256 sorted lengths are 31 and 32, giving 31.5.
    EXPECT_EQ(r.duplicates, 192);
    EXPECT_EQ(r.lighter_ends, 4);
    EXPECT_EQ(r.darker_ends, 4);
    EXPECT_EQ(r.lighter.shortest, 0);
    EXPECT_EQ(r.lighter.longest, 63);
    EXPECT_EQ(r.lighter.median, 31.5);
    EXPECT_EQ(r.darker.median, 31.5);
    EXPECT_EQ(r.isolated_count, 0);
}

}  // namespace
}  // namespace shadegen::testing
