#include "generators.hpp"

#include <memory>

#include "shading/reference.hpp"

namespace shadegen::testing {
namespace {

generated run_reference(const palette_bytes& palette)
{
    const auto t = std::make_unique<reference::tables>();
    reference::generate(palette, *t);
    return {t->lighter_step, t->darker_step, t->shade_table};
}

template <kernel K>
generated run_fast(const palette_bytes& palette)
{
    generated out;
    build_step_maps(palette, out.lighter_step, out.darker_step, K);
    generate_shade_table(palette, out.table, K);
    return out;
}

}  // namespace

std::vector<generator> all_generators()
{
    std::vector<generator> all = {{"reference", run_reference}};
    const std::pair<kernel, generated (*)(const palette_bytes&)> fast[] = {
        {kernel::scalar, run_fast<kernel::scalar>},
        {kernel::sse41, run_fast<kernel::sse41>},
        {kernel::avx2, run_fast<kernel::avx2>},
        {kernel::avx512, run_fast<kernel::avx512>},
    };
    for (const auto& [k, run] : fast)
        if (kernel_supported(k))
            all.push_back({std::string("fast_") + (k == kernel::sse41 ? "sse41" : kernel_name(k)), run});
    return all;
}

}  // namespace shadegen::testing
