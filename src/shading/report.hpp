#pragma once

#include "shadegen.h"
#include "shading/shade_table.hpp"

namespace shadegen {

// Where a palette shades badly: ramp ends, ramp lengths, duplicates and
// isolated colours, as the library's report struct holds them.
shadegen_palette_report make_report(const working_palette& palette, const step_map& lighter_step,
                                    const step_map& darker_step);

// The same of the first `colours` entries, whose step maps
// build_step_maps_n made, and each of those colours named: its steps, its
// ramps, whether it ends them, and the first entry of its colour.
void make_report_n(const working_palette& palette, std::size_t colours, const step_map& lighter_step,
                   const step_map& darker_step, shadegen_palette_report_n& report);

}  // namespace shadegen
