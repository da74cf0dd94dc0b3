#pragma once

// Art as the programs and the page hold it: an image's pixels as palette
// indices (or, for an image of colours, as colours and then mapped to a
// palette's nearest entries), and which of them are transparent.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/image.hpp"
#include "palette/palette.hpp"

namespace shadegen::art {

struct image {
    formats::image_info info;
    std::vector<std::uint8_t> pixels;  // palette indices, or red, green, blue, alpha
    std::vector<std::uint8_t> mask;    // 0 for a transparent pixel, 255 else; empty when none is transparent
};

// Decodes an image file whole, sizing its buffers from its description.
shadegen_status decode(std::span<const std::uint8_t> file, const formats::inflater& inflate, image& out);

// The zlib streams of an image inflated ahead, as the page has the browser
// do: each stream's bytes, and what inflating it gave (the statuses of
// formats::inflater). An inflater hands them to the decoder.
struct inflated_stream {
    std::span<const std::uint8_t> bytes;
    shadegen_status status = SHADEGEN_OK;
};

class inflated_ahead {
public:
    explicit inflated_ahead(std::span<const inflated_stream> streams) : streams_(streams) {}
    formats::inflater inflater() const;

private:
    std::span<const inflated_stream> streams_;
};

// The nearest of a palette's first `colours` entries to any colour: least
// squared distance in 8-bit RGB, the lowest entry among equally near ones
// (so an exact colour is its lowest entry). Exact, yet fast: the colour
// cube is cut into cells, and each cell looks only at the entries that can
// be nearest to some colour in it.
class nearest_colours {
public:
    nearest_colours(const eight_bit_palette& palette, int colours);

    std::uint8_t find(std::uint8_t r, std::uint8_t g, std::uint8_t b, bool& exact) const;

private:
    static constexpr int cell_bits = 4;  // cells of 16 x 16 x 16 colours
    static constexpr int side = 256 >> cell_bits;
    static constexpr int cell_count = side * side * side;

    eight_bit_palette palette_;
    std::vector<std::uint32_t> first_;  // each cell's candidates: from first_[cell] to first_[cell + 1]
    std::vector<std::uint8_t> candidates_;
};

// What mapping an image of colours found.
struct mapping {
    std::size_t inexact = 0;      // pixels whose colour is not in the palette
    std::size_t transparent = 0;  // pixels of alpha 0, left out
};

// Maps red, green, blue, alpha pixels to palette indices; alpha 0 pixels
// are transparent (0 in `mask`, index 0), whatever their colour.
mapping map_colours(std::span<const std::uint8_t> rgba, const nearest_colours& nearest, std::span<std::uint8_t> indices,
                    std::span<std::uint8_t> mask);

// The distinct colours of an image of colours, in the order they first
// appear, rows from the top, and how many there are in all; pixels of
// alpha 0 are left out, as they show no colour.
struct swatches {
    eight_bit_palette palette;  // the first 256
    std::size_t count = 0;
};
swatches swatch_colours(std::span<const std::uint8_t> rgba);

}  // namespace shadegen::art
