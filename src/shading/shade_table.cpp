#include "shading/shade_table.hpp"

namespace shadegen {

void build_step_maps(const working_palette& palette, step_map& lighter_step, step_map& darker_step, const kernel& k)
{
    k.steps(palette.data(), lighter_step.data(), darker_step.data());
}

void generate_shade_table(const working_palette& palette, std::span<std::uint8_t, table_size> table, const kernel& k)
{
    step_map lighter_step, darker_step;
    k.steps(palette.data(), lighter_step.data(), darker_step.data());
    k.layout(palette.data(), lighter_step.data(), darker_step.data(), table.data());
}

}  // namespace shadegen
