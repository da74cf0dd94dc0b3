/*
 * Writes the table to shades.dat, replacing the whole file in one step.
 */
#include "files/shade_file.hpp"

namespace shadegen::files {

bool write_shade_file(const table_bytes& table) { return replace_file(shade_file_name, table); }

}  // namespace shadegen::files
