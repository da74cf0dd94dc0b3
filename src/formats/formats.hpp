#pragma once

// The file formats palettes and art live in, each read in one place: a
// file per format in this folder, and one table of them (format_list.cpp)
// that the library, shadeview, the fuzzers and the page's module all go
// through. A file is told by its contents, never its name.

#include <cstddef>
#include <cstdint>
#include <span>

#include "palette/palette.hpp"
#include "shadegen.h"

namespace shadegen {

// A palette read from one of the files artists keep palettes in: its
// colours (8-bit; black past them), how many, and the file's format.
struct palette_file {
    eight_bit_palette palette;
    int colours = 0;
    shadegen_palette_format format = SHADEGEN_PALETTE_RAW;
};

// What a file is, whether or not its palette can be read.
struct palette_file_facts {
    shadegen_palette_format format = SHADEGEN_PALETTE_RAW;
    shadegen_status status = SHADEGEN_OK;  // what reading its palette gives
    int colours = 0;                       // as many as the file holds, past 256 too; 0 where they cannot be counted
    int palettes = 1;                      // k for a lump of k palettes
    bool six_bit = false;                  // a binary palette whose every component is 0..63 (and not all 0)
};

// Reads the palette numbered `index` (a lump holds several; every other
// file one) of `file` into `out`, which is written only on success.
// `facts`, when given, is filled whenever the file is in one of the
// formats, whatever the status; SHADEGEN_ERR_PALETTE_FORMAT leaves it.
shadegen_status read_palette_file(std::span<const std::uint8_t> file, int index, palette_file& out,
                                  palette_file_facts* facts = nullptr);

namespace formats {

// A format as a sentence names it: "a GIMP palette", "a PNG image".
const char* format_name(shadegen_palette_format format);

// Whether a format's files can hold pixels (images), not only a palette.
bool is_image_format(shadegen_palette_format format);

}  // namespace formats
}  // namespace shadegen
