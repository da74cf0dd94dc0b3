// What every shading-table generator must produce: hand-worked cases and
// invariants that hold for any palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "fixtures.hpp"
#include "generators.hpp"

namespace shadegen::testing {
namespace {

class Generator : public ::testing::TestWithParam<generator> {
protected:
    static generated run(const working_palette& palette) { return GetParam().run(palette); }
};

// Entries 1 and 3 are the same grey; entry 4 is lighter or darker than
// neither; entries 5 to 255 are black like entry 0.
const working_palette worked_example = make_palette({{0, 0, 0}, {10, 10, 10}, {20, 20, 20}, {10, 10, 10}, {5, 20, 0}});

TEST_P(Generator, WorkedExampleStepMaps)
{
    const auto out = run(worked_example);
    struct expected_steps {
        std::size_t colour;
        std::uint8_t lighter, darker;
    };
    const expected_steps cases[] = {
        {0, 1, 0},  // 1 and 3 tie at distance 300: the lower index wins
        {1, 2, 0},  // 0 and 5..255 tie at 300 below it
        {2, 2, 1},  // nothing lighter; 1 and 3 tie at 300, ahead of 4 at 625
        {3, 2, 0},  // never 1, its duplicate
        {4, 2, 0},  // 625 up, 425 down
        {5, 1, 5}, {200, 1, 200}, {255, 1, 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(out.lighter_step[c.colour], c.lighter) << "colour " << c.colour;
        EXPECT_EQ(out.darker_step[c.colour], c.darker) << "colour " << c.colour;
    }
}

TEST_P(Generator, WorkedExampleRows)
{
    const auto out = run(worked_example);
    const std::uint8_t* row2 = &out.table[256 * 2];
    const std::uint8_t* row5 = &out.table[256 * 5];
    for (std::size_t k = 0; k < 256; ++k) {
        const std::uint8_t expected2 = k <= 126 ? 0 : k == 127 ? 1 : 2;
        const std::uint8_t expected5 = k == 0 ? 0 : k <= 128 ? 5 : k == 129 ? 1 : 2;
        EXPECT_EQ(row2[k], expected2) << "row 2, column " << k;
        EXPECT_EQ(row5[k], expected5) << "row 5, column " << k;
    }
}

// Nearest candidates that tie, or nearly tie, at places a fast kernel
// handles in groups (candidates weighed together as one four, 64 apart;
// fours weighed one after another; a nearer candidate further on), and the
// farthest pair a palette can hold. White fills the rest: lighter than
// every case's colour, never darker.
TEST_P(Generator, NearestAcrossCandidateGroupsAndTheFarthestPair)
{
    const rgb white{63, 63, 63}, black{0, 0, 0}, grey{10, 10, 10};
    // The first entries as given, and `placed` entries at their indices.
    const auto entries = [&](std::vector<rgb> first, std::initializer_list<std::pair<std::size_t, rgb>> placed) {
        for (const auto& [index, colour] : placed) {
            first.resize(std::max(first.size(), index + 1), white);
            first[index] = colour;
        }
        return first;
    };
    struct step_case {
        const char* what;
        std::vector<rgb> entries;
        std::size_t colour;
        std::uint8_t lighter, darker;
    };
    const step_case cases[] = {
        {"3 and 4 tie: the lower index", {black, white, white, grey, grey}, 0, 3, 0},
        {"7 (291) beats 0 (300)", {grey, white, white, white, white, white, white, {17, 1, 1}, black}, 8, 7, 8},
        {"1 and 64 tie: the lower index", entries({black}, {{1, grey}, {64, grey}}), 0, 1, 0},
        {"63 and 64 tie: the lower index", entries({black}, {{63, grey}, {64, grey}}), 0, 63, 0},
        {"64 and 128 tie: the lower index", entries({black}, {{64, grey}, {128, grey}}), 0, 64, 0},
        {"65 (291) beats 1 (300)", entries({black}, {{1, grey}, {65, {17, 1, 1}}}), 0, 65, 0},
        {"black to white: 11,907", {black}, 0, 1, 0},
        {"white to black: 11,907", {black}, 1, 1, 0},
        {"7 and 8 tie below: the lower index",
         {{20, 20, 20}, white, white, white, white, white, white, grey, grey},
         0,
         1,
         7},
        {"63 and 64 tie below: the lower index", entries({{20, 20, 20}}, {{63, grey}, {64, grey}}), 0, 1, 63},
    };
    for (const auto& c : cases) {
        const auto out = run(make_palette(c.entries, white));
        EXPECT_EQ(out.lighter_step[c.colour], c.lighter) << c.what;
        EXPECT_EQ(out.darker_step[c.colour], c.darker) << c.what;
    }
}

TEST_P(Generator, AllEqualPaletteGivesIdentityRows)
{
    const auto out = run(make_palette({}, {33, 12, 50}));
    for (std::size_t c = 0; c < 256; ++c) {
        EXPECT_EQ(out.lighter_step[c], c);
        EXPECT_EQ(out.darker_step[c], c);
        EXPECT_EQ(out.table[256 * c], 0);
        for (std::size_t k = 1; k < 256; ++k)
            ASSERT_EQ(out.table[256 * c + k], c) << "row " << c << ", column " << k;
    }
}

int sum(const working_palette& p, std::size_t i) { return p[3 * i] + p[3 * i + 1] + p[3 * i + 2]; }

// k is at least as high as c in every component and higher in one (or the
// mirror for darker).
bool beyond(const working_palette& p, direction d, std::size_t c, std::size_t k)
{
    bool strictly = false;
    for (std::size_t j = 0; j < 3; ++j) {
        const int a = p[3 * c + j], b = p[3 * k + j];
        if (d == direction::lighter ? b < a : b > a)
            return false;
        strictly = strictly || a != b;
    }
    return strictly;
}

int distance(const working_palette& p, std::size_t c, std::size_t k)
{
    int total = 0;
    for (std::size_t j = 0; j < 3; ++j) {
        const int diff = p[3 * c + j] - p[3 * k + j];
        total += diff * diff;
    }
    return total;
}

// The step is the nearest colour beyond c, the lowest index among equals,
// or c when no colour is beyond it.
void expect_nearest_steps(const working_palette& p, direction d, const step_map& steps)
{
    for (std::size_t c = 0; c < 256; ++c) {
        const std::size_t step = steps[c];
        for (std::size_t k = 0; k < 256; ++k) {
            if (!beyond(p, d, c, k))
                continue;
            ASSERT_NE(step, c) << "colour " << c << " has " << k << " beyond it";
            ASSERT_TRUE(beyond(p, d, c, step)) << "colour " << c;
            const bool nearer = distance(p, c, k) < distance(p, c, step);
            const bool earlier_tie = distance(p, c, k) == distance(p, c, step) && k < step;
            ASSERT_FALSE(nearer || earlier_tie) << "colour " << c << ": " << k << " beats " << step;
        }
    }
}

// Along a row from the centre outwards each entry is one more step; the
// component sum moves strictly until a colour that is its own step, which
// then repeats to the edge.
void expect_ramps(const working_palette& p, const generated& out, std::size_t c)
{
    const std::uint8_t* row = &out.table[256 * c];
    ASSERT_EQ(row[0], 0) << "row " << c;
    ASSERT_EQ(row[128], c) << "row " << c;
    for (const direction d : {direction::lighter, direction::darker}) {
        const step_map& steps = d == direction::lighter ? out.lighter_step : out.darker_step;
        const int sign = d == direction::lighter ? 1 : -1;
        for (int s = 1; s <= 127; ++s) {
            const std::uint8_t previous = row[128 + sign * (s - 1)];
            const std::uint8_t here = row[128 + sign * s];
            ASSERT_EQ(here, steps[previous]) << "row " << c << ", " << s << " steps";
            if (steps[previous] == previous)
                ASSERT_EQ(here, previous) << "row " << c << ", " << s << " steps";
            else
                ASSERT_GT(sign * (sum(p, here) - sum(p, previous)), 0) << "row " << c << ", " << s << " steps";
        }
    }
}

TEST_P(Generator, InvariantsHoldForAnyPalette)
{
    std::vector<working_palette> palettes = {worked_example, make_palette({}, {63, 63, 63})};
    for (std::uint32_t seed = 1; seed <= 4; ++seed)
        palettes.push_back(random_palette(seed));
    palettes.push_back(random_palette(99, 3));  // few distinct values: many ties and duplicates
    for (const auto& p : palettes) {
        const auto out = run(p);
        expect_nearest_steps(p, direction::lighter, out.lighter_step);
        expect_nearest_steps(p, direction::darker, out.darker_step);
        for (std::size_t c = 0; c < 256; ++c)
            expect_ramps(p, out, c);
    }
}

INSTANTIATE_TEST_SUITE_P(All, Generator, ::testing::ValuesIn(all_generators()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace shadegen::testing
