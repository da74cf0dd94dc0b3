// The palette-file reader on arbitrary bytes. A palette it reads must have
// 1 to 256 colours, black past them, and must make a table.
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
    if (shadegen_palette_file_read(data, size, &out) != SHADEGEN_OK)
        return 0;
    check(out.colours >= 1 && out.colours <= 256, "colours out of range");
    check(out.format >= SHADEGEN_PALETTE_PCX && out.format <= SHADEGEN_PALETTE_HEX, "no such format");
    for (int i = 3 * out.colours; i < 768; ++i)
        check(out.palette[i] == 0, "not black past the file's colours");
    check(shadegen_table(out.palette, 8, table) == SHADEGEN_OK, "no table");
    return 0;
}
