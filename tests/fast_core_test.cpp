// Every fast generator must give byte for byte what the reference gives.
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "generators.hpp"

namespace shadegen::testing {
namespace {

struct named_palette {
    std::string name;
    palette_bytes palette;
};

palette_bytes from_function(rgb (*entry)(std::size_t))
{
    std::vector<rgb> entries;
    for (std::size_t i = 0; i < colour_count; ++i)
        entries.push_back(entry(i));
    return make_palette(entries);
}

std::vector<named_palette> palettes()
{
    std::vector<named_palette> all = {
        {"worked example", make_palette({{0, 0, 0}, {10, 10, 10}, {20, 20, 20}, {10, 10, 10}, {5, 20, 0}})},
        {"all equal", make_palette({}, {40, 41, 42})},
        {"grey ramp", from_function([](std::size_t i) {
             const auto v = static_cast<std::uint8_t>(i / 4);
             return rgb{v, v, v};
         })},
        {"red ramp", from_function([](std::size_t i) { return rgb{static_cast<std::uint8_t>(i % 64), 0, 0}; })},
        {"green ramp", from_function([](std::size_t i) { return rgb{9, static_cast<std::uint8_t>(63 - i % 64), 9}; })},
        {"blue ramp", from_function([](std::size_t i) { return rgb{0, 63, static_cast<std::uint8_t>(i / 4)}; })},
        {"only 0 and 63", from_function([](std::size_t i) {
             const auto bit = [i](std::size_t b) { return static_cast<std::uint8_t>((i * 37 >> b) & 1 ? 63 : 0); };
             return rgb{bit(0), bit(3), bit(5)};
         })},
        {"eight colours repeated", [] {
             const palette_bytes few = random_palette(5);
             palette_bytes p{};
             for (std::size_t i = 0; i < palette_size; ++i)
                 p[i] = few[(i / 3 * 13 % 8) * 3 + i % 3];
             return p;
         }()},
        {"two values per component", random_palette(6, 1)},
        {"full bytes", random_palette(7, 255)},
        {"6-bit palette with one full byte", [] {
             palette_bytes p = random_palette(8);
             p[400] = 200;
             return p;
         }()},
    };
    for (std::uint32_t seed = 100; seed < 120; ++seed)
        all.push_back({"random " + std::to_string(seed), random_palette(seed)});
    return all;
}

TEST(FastCore, MatchesTheReferenceForEveryKernel)
{
    const auto generators = all_generators();
    ASSERT_EQ(generators.front().name, "reference");
    ASSERT_GE(generators.size(), 2u);  // the scalar kernel runs everywhere
    for (const auto& [name, palette] : palettes()) {
        const generated expected = generators.front().run(palette);
        for (std::size_t g = 1; g < generators.size(); ++g) {
            const generated got = generators[g].run(palette);
            EXPECT_EQ(got.lighter_step, expected.lighter_step) << generators[g].name << " on " << name;
            EXPECT_EQ(got.darker_step, expected.darker_step) << generators[g].name << " on " << name;
            EXPECT_TRUE(got.table == expected.table) << generators[g].name << " on " << name;
        }
    }
}

TEST(FastCore, BestKernelIsOneThisProcessorRuns)
{
    EXPECT_TRUE(kernel_supported(best_kernel()));
    EXPECT_TRUE(kernel_supported(kernel::scalar));
}

}  // namespace
}  // namespace shadegen::testing
