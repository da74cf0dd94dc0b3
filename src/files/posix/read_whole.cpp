// Reading a whole file, apart from the rest so that a program that never
// does links no container code.
#include "files/files.hpp"
#include "files/posix/descriptor.hpp"

namespace shadegen::files {

file_status read_whole(const char* path, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    struct stat info {};
    const file_descriptor file = open_for_reading(path, info);
    if (file.get() < 0)
        return file_status::not_found;
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > limit)
        return file_status::too_large;

    bytes.clear();
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = read_some(file.get(), chunk, sizeof chunk);
        if (n < 0)
            return file_status::read_failed;
        if (n == 0)
            return file_status::ok;
        if (bytes.size() + static_cast<std::size_t>(n) > limit)
            return file_status::too_large;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}

}  // namespace shadegen::files
