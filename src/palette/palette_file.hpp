#pragma once

#include <cstdint>
#include <span>

#include "palette/palette.hpp"
#include "shadegen.h"

namespace shadegen {

// A palette from any of the files artists keep palettes in:
//
//   PCX image      starts with the byte 10: its last 768 bytes, as shadegen
//                  takes them
//   raw palette    exactly 768 bytes: red, green, blue of 256 colours
//   Adobe ACT      772 bytes: 768 as above, then the number of colours used
//                  (16-bit, big-endian) and a transparent index, ignored
//   GIMP           text: "GIMP Palette", optional "Name:" and "Columns:"
//                  lines and # comments, then "R G B [name]" lines
//   JASC-PAL       text: "JASC-PAL", a version line, the number of colours,
//                  then that many "R G B" lines
//   hex list       text: one colour a line, "RRGGBB" or "#RRGGBB"
//
// Components are 0 to 255 in every format. Colours past those the file
// gives are black; `colours` says how many it gave.
struct palette_file {
    eight_bit_palette palette;
    int colours = 0;
    shadegen_palette_format format = SHADEGEN_PALETTE_RAW;
};

shadegen_status read_palette_file(std::span<const std::uint8_t> file, palette_file& out);

}  // namespace shadegen
