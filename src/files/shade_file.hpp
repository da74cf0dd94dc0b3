#pragma once

// shades.dat: the shading table, 65,536 bytes, no header, trailer or padding.
//
//   offset 256 * c + k  =  row c, column k  (c, k = 0..255)
//
//   column   0          always 0
//   columns  1 .. 127   c made 127 .. 1 steps darker
//   column   128        c itself
//   columns  129 .. 255 c made 1 .. 127 steps lighter
//
// An engine shades pixel p by s steps (-127..127) as table[256 * p + 128 + s].

#include "files/files.hpp"
#include "shading/shade_table.hpp"

namespace shadegen::files {

constexpr const char* shade_file_name = "shades.dat";

// Writes `table` to "shades.dat" in the current directory; on failure an
// existing "shades.dat" is left exactly as it was.
bool write_shade_file(const table_bytes& table);

// Reads a table file: file_status::wrong_size for any size but 65,536 bytes.
file_status read_shade_file(const char* path, table_bytes& table);

}  // namespace shadegen::files
