#pragma once

#include <array>
#include <cstdint>

#include "shading/shade_table.hpp"

namespace shadegen {

// Steps from a colour until its ramp repeats a colour: 0 for a colour that
// is its own step.
struct ramp_lengths {
    int shortest = 0;
    double median = 0;
    int longest = 0;
};

// Where a palette shades badly.
struct palette_report {
    int lighter_ends = 0;  // colours that are their own lighter step
    int darker_ends = 0;   // ... and their own darker step
    int duplicates = 0;    // entries equal to an earlier entry
    ramp_lengths lighter, darker;
    std::array<bool, colour_count> isolated{};  // neither a lighter nor a darker neighbour
    int isolated_count = 0;
};

palette_report make_report(const palette_bytes& palette, const step_map& lighter_step, const step_map& darker_step);

}  // namespace shadegen
