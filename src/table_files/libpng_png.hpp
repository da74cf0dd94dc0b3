#pragma once

// Table images encoded by libpng, as stored_png writes them too.

#include "table_files/table_files.hpp"

namespace shadegen::table_files {

std::vector<std::uint8_t> libpng_png(const png_image& image);

}  // namespace shadegen::table_files
