#pragma once

// The files both programs read and write, on top of the operating system.
// Everything here that touches the system lives in this folder.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace shadegen::files {

enum class file_status {
    ok,
    not_found,    // cannot be opened for reading, or is a directory
    read_failed,  // fewer bytes than asked for, or a read error
    too_large,    // over the caller's limit
    wrong_size,   // not the size such a file has
    write_failed,
    out_of_memory,  // no room for what was read
};

// The last tail.size() bytes of the file at `path`. Regular files and block
// devices are read at their end, whatever their size; pipes and other
// streams are read to their end.
file_status read_tail(const char* path, std::span<std::uint8_t> tail);

// The whole of the file at `path` (a pipe too), if it holds at most `limit`
// bytes.
file_status read_whole(const char* path, std::size_t limit, std::vector<std::uint8_t>& bytes);

// Replaces the file `name` (in the current directory, or a path to it) with
// `bytes`: they go to a temporary file beside it, which is flushed to disk
// and then renamed over `name`, and its directory is flushed after it. A symbolic link called
// `name` is itself replaced. The new file gets the permissions of any newly
// created file (0666 less the umask). Returns false, with `name` untouched
// and the temporary file gone, when any step fails; a run stopped by a
// signal leaves no temporary file behind either.
bool replace_file(const char* name, std::span<const std::uint8_t> bytes);

// All of `text` to standard output; false if it could not all be written.
bool write_standard_output(std::string_view text);

// Makes a reader that has gone away and a file size limit plain write
// errors, instead of signals that end the run: SIGPIPE and SIGXFSZ are
// ignored. Called first thing by each program.
void make_write_errors_plain();

}  // namespace shadegen::files
