#pragma once

// The palette doctor: which steps of a palette turn its colours' hue (hue
// jumps), and colours to add that mend them.
//
// A step c -> d (d another colour: c's lighter or darker step, as the table
// takes them) is a hue jump when both colours have chroma of at least 0.04
// in OKLab and their hues differ by more than 60 degrees. The colours are
// the palette's 8-bit colours (a 6-bit palette's widened, v << 2 | v >> 4).

#include <array>
#include <cstddef>
#include <cstdint>

#include "doctor/oklab.hpp"
#include "palette/palette.hpp"
#include "shading/shade_table.hpp"

namespace shadegen::doctor {

// A palette as the doctor sees it: its colours as they are compared (6 bits
// a component) and as they look (OKLab).
struct examined_palette {
    working_palette compared;
    std::array<oklab, colour_count> colour{};
    std::size_t colours = 0;
};

// `palette` (768 bytes, `bits` 6 or 8, every component in range) of
// `colours` entries.
examined_palette examine(const std::uint8_t* palette, std::size_t colours, int bits);

// Entry c is 1 where colour c's lighter (darker) step is a hue jump.
void find_hue_jumps(const examined_palette& p, step_map& lighter_jump, step_map& darker_jump);

// How many steps of the palette are hue jumps.
int count_hue_jumps(const examined_palette& p);

// The palette with colours appended that leave its own steps as few hue
// jumps as the search finds, adding as few as it can: `mended` gets the
// palette (its first `colours` entries as they were) and the added colours,
// in `bits` as the palette was given, zero past them. Returns how many
// colours the mended palette has: `colours` when it has no hue jumps.
std::size_t mend(const std::uint8_t* palette, std::size_t colours, int bits, std::uint8_t* mended);

// A colour in words an artist uses: "dark green", "maroon", "light grey".
const char* colour_name(const oklab& c);

}  // namespace shadegen::doctor
