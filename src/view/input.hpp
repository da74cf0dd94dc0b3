#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "status.hpp"

namespace shadegen::view {

// The whole of the file at `path` (a pipe too), if it holds at most `limit`
// bytes: status::file_not_found if it cannot be opened or is a directory,
// status::input_too_large past the limit, status::cannot_read_palette if
// reading fails.
status read_whole_file(const char* path, std::size_t limit, std::vector<std::uint8_t>& bytes);

}  // namespace shadegen::view
