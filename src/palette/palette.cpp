#include "palette/palette.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_descriptor.hpp"

namespace shadegen {
namespace {

status read_tail_at(int fd, off_t end, palette_bytes& raw)
{
    if (end < static_cast<off_t>(palette_size))
        return status::cannot_read_palette;
    off_t at = end - static_cast<off_t>(palette_size);
    std::size_t have = 0;
    while (have < palette_size) {
        const ssize_t n = ::pread(fd, raw.data() + have, palette_size - have, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)  // an error, or the file shrank under us
            return status::cannot_read_palette;
        have += static_cast<std::size_t>(n);
        at += n;
    }
    return status::ok;
}

// A pipe cannot seek: read it to its end, keeping the last 768 bytes.
status read_tail_of_stream(int fd, palette_bytes& raw)
{
    std::uint8_t chunk[16384];
    std::size_t have = 0;
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return status::cannot_read_palette;
        if (got == 0)
            break;
        const auto n = static_cast<std::size_t>(got);
        if (n >= palette_size) {
            std::memcpy(raw.data(), chunk + n - palette_size, palette_size);
            have = palette_size;
        } else {
            const std::size_t keep = have + n > palette_size ? palette_size - n : have;
            std::memmove(raw.data(), raw.data() + have - keep, keep);
            std::memcpy(raw.data() + keep, chunk, n);
            have = keep + n;
        }
    }
    return have == palette_size ? status::ok : status::cannot_read_palette;
}

}  // namespace

status read_trailing_palette(const char* path, palette_bytes& raw)
{
    const file_descriptor file(::open(path, O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode))
        return status::file_not_found;
    if (S_ISREG(info.st_mode))
        return read_tail_at(file.get(), info.st_size, raw);
    if (S_ISBLK(info.st_mode))  // whose size only seeking tells
        return read_tail_at(file.get(), ::lseek(file.get(), 0, SEEK_END), raw);
    return read_tail_of_stream(file.get(), raw);
}

void scale_palette(const palette_bytes& raw, palette_bytes& palette)
{
    for (std::size_t i = 0; i < palette_size; ++i)
        palette[i] = static_cast<std::uint8_t>(raw[i] >> 2);
}

status load_palette(const char* path, palette_bytes& palette)
{
    palette_bytes raw;
    const status s = read_trailing_palette(path, raw);
    if (s == status::ok)
        scale_palette(raw, palette);
    return s;
}

}  // namespace shadegen
