// The native library's table of a palette file's own colours, for the
// browser page's tables to be held against: the palette the library reads
// from FILE (the INDEX-th of a lump), tabled with shadegen_table_n at BITS
// (8, or 6 for a VGA palette), written to OUT; and, for the bindings'
// tests, what the palette doctor makes of it, written to DOCTOR_OUT: the
// lighter and darker hue jumps (256 bytes each), the mended palette (768)
// and its number of colours (2 bytes, little-endian).
//
//   palette_table FILE OUT [BITS [INDEX [DOCTOR_OUT]]]
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fixtures.hpp"
#include "shadegen.h"

namespace {

// A whole decimal number, or `otherwise` for anything else.
int number(const char* text, int otherwise)
{
    int value = 0;
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end ? value : otherwise;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 6) {
        std::fputs("usage: palette_table FILE OUT [BITS [INDEX [DOCTOR_OUT]]]\n", stderr);
        return 1;
    }
    const std::vector<std::uint8_t> file = shadegen::testing::read_bytes(argv[1]);
    const int bits = argc > 3 ? number(argv[3], -1) : 8;
    const int index = argc > 4 ? number(argv[4], -1) : 0;
    shadegen_palette_file palette;
    std::vector<std::uint8_t> table(SHADEGEN_TABLE_SIZE);
    shadegen_status s = shadegen_palette_file_read_nth(file.data(), file.size(), index, &palette);
    if (s == SHADEGEN_OK)
        s = shadegen_table_n(palette.palette, palette.colours, bits, table.data());
    std::vector<std::uint8_t> doctor(256 + 256 + SHADEGEN_PALETTE_SIZE + 2);
    int mended = 0;
    if (s == SHADEGEN_OK && argc > 5)
        s = shadegen_hue_jumps_n(palette.palette, palette.colours, bits, doctor.data(), doctor.data() + 256);
    if (s == SHADEGEN_OK && argc > 5)
        s = shadegen_mend_n(palette.palette, palette.colours, bits, doctor.data() + 512, &mended);
    if (s != SHADEGEN_OK) {
        std::fprintf(stderr, "palette_table: %s: %s\n", argv[1], shadegen_status_message(s));
        return 1;
    }
    shadegen::testing::write_bytes(argv[2], table);
    if (argc > 5) {
        doctor[512 + SHADEGEN_PALETTE_SIZE] = static_cast<std::uint8_t>(mended & 0xFF);
        doctor[512 + SHADEGEN_PALETTE_SIZE + 1] = static_cast<std::uint8_t>(mended >> 8);
        shadegen::testing::write_bytes(argv[5], doctor);
    }
    return 0;
}
