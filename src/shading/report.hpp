#pragma once

#include "shadegen.h"
#include "shading/shade_table.hpp"

namespace shadegen {

// Where a palette shades badly: ramp ends, ramp lengths, duplicates and
// isolated colours, as the library's report struct holds them.
shadegen_palette_report make_report(const working_palette& palette, const step_map& lighter_step,
                                    const step_map& darker_step);

}  // namespace shadegen
