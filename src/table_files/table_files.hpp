#pragma once

// The table in the shapes engines and shaders load it, each file's bytes
// made here for every front (shadetable, the page): the 65,536-byte table;
// PNG images of it (its entries as grey levels, their colours, each
// colour's ramp as a strip), a C header, and JSON. PNG images are encoded
// by the caller: with libpng where the program has it, else with
// stored_png, which writes what libpng writes of them, byte for byte.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "palette/palette.hpp"
#include "shading/shade_table.hpp"

namespace shadegen::table_files {

enum class table_format { dat, index_png, colour_png, strip_png, c_header, json };

struct format_entry {
    table_format format;
    const char* name;       // as --format takes it
    const char* file_name;  // the file written when no other is named
};

std::span<const format_entry> formats();
const format_entry* find_format(std::string_view name);

// A palette tabled: its colours as they look (8-bit; a 6-bit palette's
// widened), how many, its table and its step maps.
struct tabled_palette {
    eight_bit_palette colours;
    int count = 0;
    table_bytes table;
    step_map lighter{}, darker{};
};

// `palette` (768 bytes) of `count` colours in `bits` tabled, or false for
// arguments the library refuses.
bool tabulate(const std::uint8_t* palette, int count, int bits, tabled_palette& out);

// What a PNG format holds: rows of grey levels (1 channel) or red, green,
// blue (3), row by row.
struct png_image {
    int width = 0, height = 0, channels = 1;
    std::vector<std::uint8_t> pixels;
};

using png_encoder = std::vector<std::uint8_t> (*)(const png_image&);

// The bytes of `format`'s file of `p`, PNG images by `encode`.
std::vector<std::uint8_t> file_of(table_format format, const tabled_palette& p, png_encoder encode);

// A PNG image as libpng writes it with its compression level at 0 (stored
// deflate blocks, which every front can write alike), no filters, and a
// compression buffer that holds the whole image: one IDAT chunk.
std::vector<std::uint8_t> stored_png(const png_image& image);

}  // namespace shadegen::table_files
