// The floor for a whole run of shadegen: the same input and output, by the
// same code, and no computing. It reads the last 768 bytes of the input and
// writes a 65,536-byte shades.dat (all zero, never computed) the way
// shadegen does: to a temporary file, flushed to disk and renamed.
#include "palette/palette.hpp"
#include "shading/shade_file.hpp"

namespace {
shadegen::palette_bytes palette;
shadegen::table_bytes table;
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || shadegen::load_palette(argv[1], palette) != shadegen::status::ok)
        return 1;
    return shadegen::write_shade_file(table) == shadegen::status::ok ? 0 : 1;
}
