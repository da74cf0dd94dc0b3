#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "palette/palette.hpp"
#include "shading/shade_table.hpp"

namespace shadegen::view {

// A picture whose pixels are palette indices.
struct indexed_image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row
    std::vector<std::uint8_t> alpha;   // 0 where transparent, 255 else; empty when nothing is

    indexed_image(int w, int h, std::uint8_t background);
    std::uint8_t at(int x, int y) const { return pixels[index(x, y)]; }
    void fill(int x, int y, int w, int h, std::uint8_t colour);
    // Makes the area transparent.
    void clear(int x, int y, int w, int h);

    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

// An image, to be drawn through the table.
struct source_image {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> pixels;  // width * height palette indices
    std::span<const std::uint8_t> mask;    // 0 for a transparent pixel, 255 else; empty when none is
};

// One copy of the source image, every pixel p drawn as table[256p + 128 + offset].
struct shaded_copy {
    int offset;
    int x, y;    // top left in the picture
    int shrink;  // every shrink-th source pixel, for images over 256 pixels
    int zoom;    // each one drawn zoom x zoom, for small images
};

// The columns around the centre, where most ramps change, drawn again
// wider beside the whole table.
inline constexpr int close_up_first = 128 - 24;
inline constexpr int close_up_last = 128 + 24;

// The preview and where its parts are, so that a reader can find them again.
struct picture {
    indexed_image image;
    int cell = 2;  // width of a table cell in pixels
    int row_height = 2;
    int table_x = 0, table_y = 0;
    int close_up_x = 0;
    int close_up_cell_width = 6;  // and `row_height` high, so rows line up
    std::vector<shaded_copy> copies;

    // Left edge of a table column: a gap on each side sets off column 128.
    int column_x(int column) const;
    // Left edge of a column from close_up_first to close_up_last in the close-up.
    int close_up_column_x(int column) const;
    int row_y(int row) const { return table_y + row * row_height; }
};

// Offsets at which the source image is drawn, darkest to lightest: seven
// from -k to +k, k the most steps after which a colour of the table's first
// `rows` still changes (at least 1), or every one from -k to k when that is
// fewer: the palette's real ramps, however long.
std::vector<int> copy_offsets(const table_bytes& table, int rows);

// The table, every cell in the colour it names, with a ruler over the
// columns (darker to the left, lighter to the right) and a scale of rows;
// beside it a close-up of the columns around the centre; below both, when
// `source` is given, the image at each of copy_offsets, its transparent
// pixels transparent.
// Labels and rules use the palette's lightest colour on its darkest.
//
// Of a palette of `rows` colours (a table of its first colours alone) only
// those rows are drawn, each taller the fewer they are, so that the table
// keeps about its height; with all 256, each row is 2 pixels high.
picture draw_picture(const eight_bit_palette& raw_palette, const table_bytes& table, const source_image* source,
                     int rows = 256);

}  // namespace shadegen::view
