#pragma once

// What shadeview pictures of a file: its palette as the format readers
// take it (a PCX image's last 768 bytes, a GIF's table, a GIMP palette's
// colours), and its picture when the file is an image. A file the readers
// do not take gets what shadegen takes of any file: its last 768 bytes.

#include <cstdint>
#include <span>
#include <string>

#include "art/art.hpp"
#include "palette/palette.hpp"
#include "shadegen.h"

namespace shadegen::view {

struct file_view {
    eight_bit_palette palette;    // 8-bit, as it is shown
    int colours = 256;            // the palette's colours, the table's rows that are drawn
    int bits = 8;                 // 6 for a raw palette of 6-bit components, which it is compared as
    bool tail = false;            // the palette is the file's last 768 bytes
    bool missing_marker = false;  // ... of a PCX image, without the byte 12 before them
    art::image art;               // the picture, when `drawn`
    bool drawn = false;
    std::string not_drawn;  // why only the table is pictured, when it is not
    std::string what;       // the file's format, as a sentence names it ("a GIF image"), when it has one
};

// What to picture of `file`. Any status but OK is what is wrong with a
// file whose palette cannot be used, or with an image's pixels; `out.what`
// then names the file's format, if it has one.
shadegen_status read_file_view(std::span<const std::uint8_t> file, const formats::inflater& inflate, file_view& out);

}  // namespace shadegen::view
