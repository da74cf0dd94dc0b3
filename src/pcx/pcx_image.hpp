#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "shadegen.h"

namespace shadegen {

// The largest image the decoder takes: each side at most 8192 pixels and
// at most 16,777,216 pixels in all.
constexpr std::uint32_t pcx_max_side = 8192;
constexpr std::uint32_t pcx_max_pixels = 1u << 24;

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

    // One byte per pixel, a palette index: the kind this decoder draws.
    bool indexed_8bit() const { return bits_per_pixel == 8 && planes == 1; }
    std::size_t pixel_count() const { return std::size_t{width} * height; }
};

// Reads the 128-byte header of `file`, a whole PCX file. Only an 8-bit
// single-plane image, the kind the decoder draws, is checked: its encoding,
// its dimensions and line length, and that the bytes between the header and
// the palette could hold the run-length-encoded image at all, so that a
// header claiming a large image in a small file is turned away before
// anything is allocated. Other kinds are described as their headers say.
shadegen_status read_pcx_header(std::span<const std::uint8_t> file, pcx_header& header);

// Decodes an 8-bit single-plane image whose header read_pcx_header passed
// into `pixels` (width * height indices, row by row), dropping each scan
// line's padding. Runs may cross the end of a line; a run reaching past the
// end of the image is cut short.
shadegen_status decode_pcx_image(std::span<const std::uint8_t> file, const pcx_header& header,
                                 std::span<std::uint8_t> pixels);

}  // namespace shadegen
