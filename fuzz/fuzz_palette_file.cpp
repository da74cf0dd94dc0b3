// The palette-file reader on arbitrary bytes. A palette it reads must have
// 1 to 256 colours, black past them, and must make a table of them; the
// description of a file must agree with what reading it gives, and a file
// of several palettes must give each.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "shadegen.h"

namespace {

std::uint8_t table[SHADEGEN_TABLE_SIZE];

void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "palette file: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    shadegen_palette_file out;
    shadegen_palette_file_info info;
    const shadegen_status read = shadegen_palette_file_read(data, size, &out);
    const shadegen_status described = shadegen_palette_file_describe(data, size, &info);
    check((read == SHADEGEN_ERR_PALETTE_FORMAT) == (described == SHADEGEN_ERR_PALETTE_FORMAT),
          "described a file it cannot tell, or not one it can");
    if (described == SHADEGEN_OK) {
        check(info.status == read, "the description's status is not the reading's");
        check(info.format >= SHADEGEN_PALETTE_PCX && info.format <= SHADEGEN_PALETTE_ASEPRITE, "no such format");
        check(info.palettes >= 1 && info.colours >= 0 && info.size == size, "impossible description");
        check(read != SHADEGEN_OK || (info.colours == out.colours && info.format == out.format),
              "the description does not match the palette");
    }
    if (read != SHADEGEN_OK)
        return 0;
    check(out.colours >= 1 && out.colours <= 256, "colours out of range");
    for (int i = 3 * out.colours; i < 768; ++i)
        check(out.palette[i] == 0, "not black past the file's colours");
    check(shadegen_table_n(out.palette, out.colours, info.six_bit ? 6 : 8, table) == SHADEGEN_OK, "no table");
    for (int k = 1; k < info.palettes && k < 4; ++k)
        check(shadegen_palette_file_read_nth(data, size, k, &out) == SHADEGEN_OK, "a lump's palette cannot be read");
    check(shadegen_palette_file_read_nth(data, size, info.palettes, &out) == SHADEGEN_ERR_NO_SUCH_PALETTE,
          "a palette past the last");
    return 0;
}
