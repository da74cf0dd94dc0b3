// Every fast generator must give byte for byte what the reference gives.
#include <gtest/gtest.h>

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
