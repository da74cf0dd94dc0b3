#include "shading/shade_table.hpp"

namespace shadegen {
namespace {

// The kernels weigh all 256 entries. For the first `colours` alone, each
// entry past them becomes a copy of colour 0: wherever such a copy would
// qualify as a step, colour 0 qualifies at the same distance and, with the
// lower index, wins the tie; so no copy is ever a step of the first colours.
// The copies' own steps are then made themselves.
working_palette padded(const working_palette& palette, std::size_t colours)
{
    std::array<std::uint8_t, palette_size> values = palette.values();
    for (std::size_t i = 3 * colours; i < palette_size; ++i)
        values[i] = values[i % 3];
    working_palette out;
    working_palette::from_six_bit(values, out);
    return out;
}

void own_steps_past(std::size_t colours, step_map& lighter_step, step_map& darker_step)
{
    for (std::size_t c = colours; c < colour_count; ++c)
        lighter_step[c] = darker_step[c] = static_cast<std::uint8_t>(c);
}

}  // namespace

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

void build_step_maps_n(const working_palette& palette, std::size_t colours, step_map& lighter_step,
                       step_map& darker_step, const kernel& k)
{
    if (colours >= colour_count)
        return build_step_maps(palette, lighter_step, darker_step, k);
    const working_palette p = padded(palette, colours);
    k.steps(p.data(), lighter_step.data(), darker_step.data());
    own_steps_past(colours, lighter_step, darker_step);
}

void generate_shade_table_n(const working_palette& palette, std::size_t colours,
                            std::span<std::uint8_t, table_size> table, const kernel& k)
{
    if (colours >= colour_count)
        return generate_shade_table(palette, table, k);
    const working_palette p = padded(palette, colours);
    step_map lighter_step, darker_step;
    k.steps(p.data(), lighter_step.data(), darker_step.data());
    own_steps_past(colours, lighter_step, darker_step);
    k.layout(p.data(), lighter_step.data(), darker_step.data(), table.data());
}

int ramp_reach(const table_bytes& table, std::size_t rows)
{
    int longest = 1;
    for (std::size_t r = 0; r < rows && r < table_side; ++r) {
        const std::uint8_t* row = table.data() + r * table_side;
        for (auto s = static_cast<int>(max_steps); s > longest; --s) {
            const std::size_t up = centre_column + static_cast<std::size_t>(s),
                              down = centre_column - static_cast<std::size_t>(s);
            if (row[up] != row[up - 1] || row[down] != row[down + 1]) {
                longest = s;
                break;
            }
        }
    }
    return longest;
}

}  // namespace shadegen
