/*
 * Reads a whole file or pipe into `bytes` with POSIX calls and checks the limit twice. A regular
 * file whose fstat size is past the limit fails before anything is read. While reading, the
 * running total is checked on each chunk, which also bounds pipes, whose reported size says
 * nothing.
 */
#include "view/input.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_descriptor.hpp"

namespace shadegen::view {

status read_whole_file(const char* path, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    const file_descriptor file(::open(path, O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode))
        return status::file_not_found;
    if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > limit)
        return status::input_too_large;

    bytes.clear();
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
        // A read interrupted by a signal is retried, not reported as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return status::cannot_read_palette;
        if (n == 0)
            return status::ok;
        if (bytes.size() + static_cast<std::size_t>(n) > limit)
            return status::input_too_large;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}

}  // namespace shadegen::view
