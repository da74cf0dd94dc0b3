// Differential fuzzer: the fast generator against the plain reference, for
// every kernel this processor runs. Input bytes, padded with zeros or cut to
// 768, are a palette twice over: as file bytes scaled to 6 bits, the way the
// tool reads them, and as they are, which sends components above 63 down the
// scalar path. The first byte that differs stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "palette/palette.hpp"
#include "shading/reference.hpp"
#include "shading/shade_table.hpp"

namespace {

shadegen::reference::tables expected;
shadegen::table_bytes table;
shadegen::step_map lighter, darker;

void check(bool same, const char* what, shadegen::kernel k)
{
    if (!same) {
        std::fprintf(stderr, "%s differs from the reference with the %s kernel\n", what, shadegen::kernel_name(k));
        std::abort();
    }
}

void compare(const shadegen::palette_bytes& palette)
{
    shadegen::reference::generate(palette, expected);
    for (const auto k : {shadegen::kernel::scalar, shadegen::kernel::sse41, shadegen::kernel::avx2,
                         shadegen::kernel::avx512}) {
        if (!shadegen::kernel_supported(k))
            continue;
        shadegen::build_step_maps(palette, lighter, darker, k);
        check(lighter == expected.lighter_step, "lighter step map", k);
        check(darker == expected.darker_step, "darker step map", k);
        shadegen::generate_shade_table(palette, table, k);
        check(table == expected.shade_table, "table", k);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    shadegen::palette_bytes raw{};
    std::memcpy(raw.data(), data, size < raw.size() ? size : raw.size());
    shadegen::palette_bytes scaled;
    shadegen::scale_palette(raw, scaled);
    compare(scaled);
    compare(raw);
    return 0;
}
