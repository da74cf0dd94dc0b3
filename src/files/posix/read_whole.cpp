// Reading a whole file, apart from the rest so that a program that never
// does links no container code.
#include <new>
#include <stdexcept>

#include "files/files.hpp"
#include "files/posix/descriptor.hpp"

namespace shadegen::files {
namespace {

// Appends what is left of the file, chunk by chunk, up to `limit` bytes in all.
file_status read_rest(int fd, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = read_some(fd, chunk, sizeof chunk);
        if (n < 0)
            return file_status::read_failed;
        if (n == 0)
            return file_status::ok;
        if (static_cast<std::size_t>(n) > limit - bytes.size())
            return file_status::too_large;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}

}  // namespace

file_status read_whole(const char* path, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    try {
        struct stat info {};
        const file_descriptor file = open_for_reading(path, info);
        if (file.get() < 0)
            return file_status::not_found;
        bytes.clear();
        if (!S_ISREG(info.st_mode))
            return read_rest(file.get(), limit, bytes);

        // A regular file's buffer is sized once, from its size.
        if (static_cast<std::uint64_t>(info.st_size) > limit)
            return file_status::too_large;
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t have = 0;
        while (have < bytes.size()) {
            const ssize_t n = read_some(file.get(), bytes.data() + have, bytes.size() - have);
            if (n < 0)
                return file_status::read_failed;
            if (n == 0)
                break;  // it shrank
            have += static_cast<std::size_t>(n);
        }
        bytes.resize(have);
        return read_rest(file.get(), limit, bytes);  // in case it grew
    } catch (const std::bad_alloc&) {
        return file_status::out_of_memory;
    } catch (const std::length_error&) {
        return file_status::out_of_memory;
    }
}

}  // namespace shadegen::files
