#pragma once

#include <cstdint>
#include <span>

#include "shading/shade_table.hpp"
#include "status.hpp"

namespace shadegen {

constexpr const char* shade_file_name = "shades.dat";

// Writes `table` to "shades.dat" in the current directory; on failure an
// existing "shades.dat" is left exactly as it was.
status write_shade_file(const table_bytes& table);

// Replaces the file `name` in the current directory with `bytes`: they go to
// a new temporary file beside it, which is flushed to disk, closed and then
// renamed over `name`. A symbolic link called `name` is itself replaced. The
// new file gets the permissions of any newly created file (0666 less the
// umask). Returns false, with the temporary file removed and `name`
// untouched, when any step fails.
bool replace_file(const char* name, std::span<const std::uint8_t> bytes);

}  // namespace shadegen
