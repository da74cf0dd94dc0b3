// Reading a table file, apart from writing one so that shadegen, which only
// writes, links no container code.
#include <algorithm>
#include <vector>

#include "files/shade_file.hpp"

namespace shadegen::files {

file_status read_shade_file(const char* path, table_bytes& table)
{
    std::vector<std::uint8_t> bytes;
    const file_status s = read_whole(path, table_size, bytes);
    if (s == file_status::too_large || (s == file_status::ok && bytes.size() != table_size))
        return file_status::wrong_size;
    if (s != file_status::ok)
        return s;
    std::copy(bytes.begin(), bytes.end(), table.begin());
    return file_status::ok;
}

}  // namespace shadegen::files
