/*
 * Opens files for reading and wraps read, pread and write so that an interrupted call (EINTR) is
 * retried instead of failing. A directory, or a failed fstat, comes back as a descriptor of -1.
 */
#include "files/posix/descriptor.hpp"

#include <cerrno>

#include <fcntl.h>

namespace shadegen::files {

file_descriptor open_for_reading(const char* path, struct stat& info)
{
    file_descriptor file(::open(path, O_RDONLY | O_CLOEXEC));
    // Returning a fresh -1 descriptor lets `file`'s destructor close the one just opened.
    if (file.get() >= 0 && (::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode)))
        return file_descriptor(-1);
    return file;
}

ssize_t read_some(int fd, std::uint8_t* into, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, into, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

ssize_t read_some_at(int fd, std::uint8_t* into, std::size_t size, off_t at)
{
    for (;;) {
        const ssize_t n = ::pread(fd, into, size, at);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool write_all(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes with bytes left counts as failure; retrying it could loop forever.
        if (n <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace shadegen::files
