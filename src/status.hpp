#pragma once

namespace shadegen {

// Everything that can go wrong in the library, for both programs.
enum class status {
    ok,
    file_not_found,
    cannot_read_palette,
    cannot_write_table,
    // Decoding a PCX image, for the preview.
    not_a_pcx,
    unsupported_pcx_encoding,
    bad_pcx_dimensions,
    pcx_too_large,
    pcx_truncated,
    // The preview's other files.
    input_too_large,
    cannot_read_table,
    table_wrong_size,
    cannot_write_picture,
};

// The line a program prints for a status, without its newline.
const char* message(status s);

}  // namespace shadegen
