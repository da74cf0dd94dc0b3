// The file layer on POSIX systems: reading a tail, standard output, the
// signals that writes raise. (Replacing a file is in replace.cpp.)
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/files.hpp"
#include "files/posix/descriptor.hpp"
#include "files/stream_tail.hpp"

namespace shadegen::files {
namespace {

file_status read_tail_at(int fd, off_t end, std::span<std::uint8_t> tail)
{
    if (end < 0 || static_cast<std::uint64_t>(end) < tail.size())
        return file_status::read_failed;
    off_t at = end - static_cast<off_t>(tail.size());
    for (std::size_t have = 0; have < tail.size();) {
        const ssize_t n = read_some_at(fd, tail.data() + have, tail.size() - have, at);
        if (n <= 0)  // an error, or the file shrank under us
            return file_status::read_failed;
        have += static_cast<std::size_t>(n);
        at += n;
    }
    return file_status::ok;
}

// A pipe cannot seek: read it to its end, keeping the last bytes.
file_status read_tail_of_stream(int fd, std::span<std::uint8_t> tail)
{
    std::uint8_t chunk[16384];
    stream_tail kept(tail);
    for (;;) {
        const ssize_t got = read_some(fd, chunk, sizeof chunk);
        if (got < 0)
            return file_status::read_failed;
        if (got == 0)
            return kept.full() ? file_status::ok : file_status::read_failed;
        kept.add(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

file_status read_tail(const char* path, std::span<std::uint8_t> tail)
{
    struct stat info {};
    const file_descriptor file = open_for_reading(path, info);
    if (file.get() < 0)
        return file_status::not_found;
    if (S_ISREG(info.st_mode))
        return read_tail_at(file.get(), info.st_size, tail);
    if (S_ISBLK(info.st_mode))  // whose size only seeking tells
        return read_tail_at(file.get(), ::lseek(file.get(), 0, SEEK_END), tail);
    return read_tail_of_stream(file.get(), tail);
}

bool write_standard_output(std::string_view text)
{
    return write_all(STDOUT_FILENO, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void make_write_errors_plain()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace shadegen::files
