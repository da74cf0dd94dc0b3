/*
 * Turns each status into the fixed line a program prints for it, without a newline. The texts are
 * string literals, so the returned pointer stays valid for the whole run.
 */
#include "status.hpp"

namespace shadegen {

const char* message(status s)
{
    switch (s) {
    case status::ok: return "ok.";
    case status::file_not_found: return "file not found.";
    case status::cannot_read_palette: return "cannot read palette.";
    case status::cannot_write_table: return "cannot write shades.dat.";
    case status::not_a_pcx: return "not a PCX file.";
    case status::unsupported_pcx_encoding: return "unsupported PCX encoding (only run-length encoding is known).";
    case status::bad_pcx_dimensions: return "PCX header gives impossible dimensions or line length.";
    case status::pcx_too_large: return "PCX image larger than 8192 x 8192 or 16,777,216 pixels.";
    case status::pcx_truncated: return "PCX image data ends early.";
    case status::input_too_large: return "file larger than 256 MiB.";
    case status::cannot_read_table: return "cannot read the table file.";
    case status::table_wrong_size: return "the table file is not 65,536 bytes.";
    case status::cannot_write_picture: return "cannot write shades.png.";
    }
    // Reached only for a value that matches no enumerator, such as one cast from an integer.
    return "unknown error.";
}

}  // namespace shadegen
