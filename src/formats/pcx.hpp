#pragma once

// A PCX image's header, as the library's shadegen_pcx_header and
// shadegen_pcx_decode give it and its 8-bit pixels. The whole format, every
// kind of PCX image, is read in pcx.cpp.

#include <cstddef>
#include <cstdint>
#include <span>

#include "shadegen.h"

namespace shadegen {

constexpr std::size_t pcx_header_size = 128;

struct pcx_header {
    std::uint8_t version = 0;
    std::uint8_t bits_per_pixel = 0;
    std::uint8_t planes = 0;
    std::uint16_t bytes_per_line = 0;  // per plane, padding included
    std::uint32_t width = 0;           // 0 where the header's bounds are reversed
    std::uint32_t height = 0;
    // The byte before the last 768 is 12, as it is before a 256-colour
    // palette; without it the last 768 bytes may be anything.
    bool palette_marker = false;

    // One byte per pixel, a palette index, the palette at the end.
    bool indexed_8bit() const { return bits_per_pixel == 8 && planes == 1; }
    std::size_t pixel_count() const { return std::size_t{width} * height; }
};

// Reads the 128-byte header of `file`, a whole PCX file. Only an 8-bit
// single-plane image is checked: its encoding, its dimensions and line
// length, and that the bytes between the header and the palette could hold
// the run-length-encoded image at all, so that a header claiming a large
// image in a small file is turned away before anything is allocated. Other
// kinds are described as their headers say.
shadegen_status read_pcx_header(std::span<const std::uint8_t> file, pcx_header& header);

// Decodes an 8-bit single-plane image whose header read_pcx_header passed
// into `pixels` (width * height indices, row by row), dropping each scan
// line's padding. Runs may cross the end of a line; a run reaching past the
// end of the image is cut short. On SHADEGEN_ERR_PCX_TRUNCATED the pixels
// decoded so far have been written.
shadegen_status decode_pcx_image(std::span<const std::uint8_t> file, const pcx_header& header,
                                 std::span<std::uint8_t> pixels);

}  // namespace shadegen
