#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace shadegen::files {

// Owns a POSIX file descriptor and closes it on every path out of a scope.
class file_descriptor {
public:
    explicit file_descriptor(int fd) : fd_(fd) {}
    file_descriptor(file_descriptor&& other) noexcept : fd_(other.release()) {}
    file_descriptor(const file_descriptor&) = delete;
    file_descriptor& operator=(const file_descriptor&) = delete;
    file_descriptor& operator=(file_descriptor&&) = delete;
    ~file_descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int get() const { return fd_; }

    // Gives up ownership, for a caller that must check close() itself.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Opens `path` for reading and fills `info`; a directory counts as not
// found, as a descriptor of -1.
file_descriptor open_for_reading(const char* path, struct stat& info);

// read(2) and pread(2) without the interruptions: the count, 0 at the end,
// or -1 on an error.
ssize_t read_some(int fd, std::uint8_t* into, std::size_t size);
ssize_t read_some_at(int fd, std::uint8_t* into, std::size_t size, off_t at);

// All of `bytes`, however many writes it takes; false on an error.
bool write_all(int fd, std::span<const std::uint8_t> bytes);

}  // namespace shadegen::files
