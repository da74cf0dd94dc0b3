// The floor for a whole run of shadegen: the same input and output, by the
// same code, and no computing. It reads the last 768 bytes of the input and
// writes a 65,536-byte shades.dat (all zero, never computed) the way
// shadegen does: to a temporary file, flushed to disk and renamed.
#include "files/files.hpp"
#include "files/shade_file.hpp"

namespace {
std::uint8_t palette[768];
shadegen::table_bytes table;
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || shadegen::files::read_tail(argv[1], palette) != shadegen::files::file_status::ok)
        return 1;
    return shadegen::files::write_shade_file(table) ? 0 : 1;
}
