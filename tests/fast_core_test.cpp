// Every fast generator must give byte for byte what the reference gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "fixtures.hpp"
#include "generators.hpp"
#include "palettes.hpp"

namespace shadegen::testing {
namespace {

TEST(FastCore, MatchesTheReferenceForEveryKernel)
{
    const auto generators = all_generators();
    ASSERT_EQ(generators.front().name, "reference");
    ASSERT_GE(generators.size(), 2u);  // the scalar kernel runs everywhere
    for (const auto& [name, palette] : test_palettes()) {
        const generated expected = generators.front().run(palette);
        for (std::size_t g = 1; g < generators.size(); ++g) {
            const generated got = generators[g].run(palette);
            EXPECT_EQ(got.lighter_step, expected.lighter_step) << generators[g].name << " on " << name;
            EXPECT_EQ(got.darker_step, expected.darker_step) << generators[g].name << " on " << name;
            EXPECT_TRUE(got.table == expected.table) << generators[g].name << " on " << name;
        }
    }
}

// The layout writes whole vectors at the table's aligned places, which fall
// differently for every alignment of the caller's table; at none of them may
// a byte differ, or one outside the table change.
TEST(FastCore, TableIsTheSameAtEveryAlignmentAndNothingAroundItChanges)
{
    const auto all = test_palettes();
    const std::vector<named_palette> palettes = {all[0], all[2], all[7], all.back()};
    constexpr std::size_t guard = 80;
    std::vector<std::uint8_t> buffer(guard + table_size + 64 + guard);
    for (const auto& [name, palette] : palettes) {
        const generated expected = all_generators().front().run(palette);
        for (const kernel& k : all_kernels()) {
            if (!k.supported())
                continue;
            for (std::size_t offset = 0; offset < 64; ++offset) {
                std::fill(buffer.begin(), buffer.end(), 0xA5);
                const std::span<std::uint8_t, table_size> table(buffer.data() + guard + offset, table_size);
                generate_shade_table(palette, table, k);
                ASSERT_TRUE(std::equal(table.begin(), table.end(), expected.table.begin()))
                    << k.name << " on " << name << " at offset " << offset;
                ASSERT_TRUE(std::all_of(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(guard + offset),
                                        [](std::uint8_t b) { return b == 0xA5; }))
                    << k.name << " wrote before the table at offset " << offset;
                ASSERT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(guard + offset + table_size),
                                        buffer.end(), [](std::uint8_t b) { return b == 0xA5; }))
                    << k.name << " wrote after the table at offset " << offset;
            }
        }
    }
}

TEST(FastCore, BestKernelIsTheLastOneThisProcessorRuns)
{
    const kernel* last_supported = nullptr;
    for (const kernel& k : all_kernels())
        if (k.supported())
            last_supported = &k;
    EXPECT_EQ(&best_kernel(), last_supported);
    EXPECT_TRUE(all_kernels().front().supported());  // the scalar kernel runs everywhere
}

}  // namespace
}  // namespace shadegen::testing
