#pragma once

#include "shading/shade_table.hpp"

// The generator written as plainly as possible: single-precision components,
// one full scan of all colour pairs per direction, ramps stepped out one entry
// at a time. It defines what the table is; faster versions must match it
// byte for byte. A table of the first `colours` entries alone takes only
// those as candidates, and every entry from `colours` on is its own step.
namespace shadegen::reference {

struct tables {
    std::array<float, colour_count> red, green, blue;
    step_map lighter_step, darker_step;
    table_bytes lighter_ramp, darker_ramp;  // row c, column k: k + 1 steps from c
    table_bytes shade_table;
};

void convert_components(const working_palette& palette, tables& t);
void build_step_map(direction d, tables& t, std::size_t colours = colour_count);
void build_shade_table(tables& t);

// All of the above in order: components, lighter map, darker map, table.
void generate(const working_palette& palette, tables& t, std::size_t colours = colour_count);

}  // namespace shadegen::reference
