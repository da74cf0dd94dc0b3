// Writes each of the tests' palettes as a 768-byte palette file (8-bit, as
// shadegen reads it), so that tables made from them by different builds of
// shadegen (native, and Windows under wine) can be compared byte for byte.
//
//   write_test_palettes DIRECTORY
#include <cstdio>

#include "fixtures.hpp"
#include "palettes.hpp"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: write_test_palettes DIRECTORY\n", stderr);
        return 1;
    }
    int n = 0;
    for (const auto& [name, palette] : shadegen::testing::test_palettes()) {
        const shadegen::eight_bit_palette raw = shadegen::testing::to_eight_bit_palette(palette);
        char file[32];
        std::snprintf(file, sizeof file, "palette-%02d.pal", n++);
        shadegen::testing::write_bytes(std::filesystem::path(argv[1]) / file, {raw.bytes.begin(), raw.bytes.end()});
    }
    return 0;
}
