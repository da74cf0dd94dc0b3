#pragma once

namespace shadegen {

// Everything that can go wrong in the library, for both programs.
enum class status {
    ok,
    file_not_found,
    cannot_read_palette,
    cannot_write_table,
};

// The line a program prints for a status, without its newline.
const char* message(status s);

}  // namespace shadegen
