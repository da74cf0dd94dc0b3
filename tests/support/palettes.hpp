#pragma once

#include <string>
#include <vector>

#include "palette/palette.hpp"

namespace shadegen::testing {

struct named_palette {
    std::string name;
    working_palette palette;
};

// Palettes that have found faults, or might: the worked example, ramps,
// ties, duplicates, extremes and seeded random ones.
std::vector<named_palette> test_palettes();

}  // namespace shadegen::testing
