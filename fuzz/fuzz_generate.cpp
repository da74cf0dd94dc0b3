// Differential fuzzer: the library's tables against the plain reference.
// Input bytes, padded with zeros or cut to 768, are a palette as a file
// stores it; a 769th byte places the kernels' tables at an offset, and a
// 770th, when there is one, asks for the table of the first 1 to 256
// colours alone. The library is asked for its table and step maps with
// bits = 8, and with bits = 6 for the same bytes masked to 6 bits, and every
// kernel this processor runs is held against the reference too. The first
// byte that differs stops the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "palette/palette.hpp"
#include "shadegen.h"
#include "shading/reference.hpp"
#include "shading/shade_table.hpp"

namespace {

shadegen::reference::tables expected;
shadegen::table_bytes table;
// The kernels' tables go here, at an offset the input chooses: the layout
// stores whole vectors at the table's aligned places, wherever those fall.
alignas(64) std::uint8_t placed[shadegen::table_size + 64];
shadegen::step_map lighter, darker;

void check(bool same, const char* what, const char* how)
{
    if (!same) {
        std::fprintf(stderr, "%s differs from the reference (%s)\n", what, how);
        std::abort();
    }
}

void compare(const std::uint8_t* palette, int bits, const shadegen::working_palette& working, std::size_t offset,
             int colours)
{
    const auto n = static_cast<std::size_t>(colours);
    shadegen::reference::generate(working, expected, n);
    check(shadegen_table_n(palette, colours, bits, table.data()) == SHADEGEN_OK, "status", "shadegen_table_n");
    check(table == expected.shade_table, "table", bits == 8 ? "shadegen_table_n, 8 bits" : "shadegen_table_n, 6 bits");
    check(shadegen_step_maps_n(palette, colours, bits, lighter.data(), darker.data()) == SHADEGEN_OK, "status",
          "shadegen_step_maps_n");
    check(lighter == expected.lighter_step && darker == expected.darker_step, "step maps", "shadegen_step_maps_n");
    for (const shadegen::kernel& k : shadegen::all_kernels()) {
        if (!k.supported())
            continue;
        shadegen::build_step_maps_n(working, n, lighter, darker, k);
        check(lighter == expected.lighter_step && darker == expected.darker_step, "step maps", k.name);
        const std::span<std::uint8_t, shadegen::table_size> at(placed + offset, shadegen::table_size);
        shadegen::generate_shade_table_n(working, n, at, k);
        check(std::equal(at.begin(), at.end(), expected.shade_table.begin()), "table", k.name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    shadegen::eight_bit_palette raw;
    std::memcpy(raw.bytes.data(), data, size < raw.bytes.size() ? size : raw.bytes.size());
    const std::size_t offset = size > 768 ? data[768] % 64 : 0;
    const int colours = size > 769 ? data[769] + 1 : 256;
    compare(raw.bytes.data(), 8, shadegen::working_palette::from_file(raw), offset, colours);

    std::uint8_t six[shadegen::palette_size];
    bool over_63 = false;
    for (std::size_t i = 0; i < shadegen::palette_size; ++i) {
        six[i] = raw.bytes[i] & 63;
        over_63 = over_63 || raw.bytes[i] > 63;
    }
    shadegen::working_palette working;
    check(shadegen::working_palette::from_six_bit(std::span<const std::uint8_t, 768>(six, 768), working), "6 bits",
          "from_six_bit");
    compare(six, 6, working, (offset + 17) % 64, colours);
    if (over_63)
        check(shadegen_table(raw.bytes.data(), 6, table.data()) == SHADEGEN_ERR_RANGE, "status",
              "a 6-bit palette over 63");
    return 0;
}
