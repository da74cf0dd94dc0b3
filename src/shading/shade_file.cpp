// shades.dat: the shading table, 65,536 bytes, no header, trailer or padding.
//
//   offset 256 * c + k  =  row c, column k  (c, k = 0..255)
//
//   column   0          always 0
//   columns  1 .. 127   c made 127 .. 1 steps darker
//   column   128        c itself
//   columns  129 .. 255 c made 1 .. 127 steps lighter
//
// An engine shades pixel p by s steps (-127..127) as table[256 * p + 128 + s].
#include "shading/shade_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "file_descriptor.hpp"

namespace shadegen {
namespace {

bool write_all(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

bool write_and_close(file_descriptor& file, std::span<const std::uint8_t> bytes)
{
    if (!write_all(file.get(), bytes) || ::fsync(file.get()) != 0)
        return false;
    return ::close(file.release()) == 0;
}

}  // namespace

bool replace_file(const char* name, std::span<const std::uint8_t> bytes)
{
    // A name of our own in the same directory, so that rename() is atomic:
    // ".NAME.tmp" and a number; O_EXCL never reuses a file that is already
    // there, left by another run.
    char temp_name[64] = ".";
    const std::size_t length = std::strlen(name);
    if (length + sizeof ".tmp000" >= sizeof temp_name)
        return false;
    std::memcpy(temp_name + 1, name, length);
    char* number = temp_name + 1 + length;
    std::memcpy(number, ".tmp", 4);
    number += 4;
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        number[0] = static_cast<char>('0' + attempt / 100);
        number[1] = static_cast<char>('0' + attempt / 10 % 10);
        number[2] = static_cast<char>('0' + attempt % 10);
        number[3] = '\0';
        file_descriptor file(::open(temp_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.get() < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (write_and_close(file, bytes) && ::rename(temp_name, name) == 0)
            return true;
        ::unlink(temp_name);
        return false;
    }
    return false;
}

status write_shade_file(const table_bytes& table)
{
    return replace_file(shade_file_name, table) ? status::ok : status::cannot_write_table;
}

}  // namespace shadegen
