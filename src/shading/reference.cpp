/*
 * Builds the shade table the plain way. It copies the palette bytes into float components and
 * picks each colour's nearest strictly lighter and nearest strictly darker neighbour. It then
 * follows each step map out into ramps and lays each row out with the darker ramp to the left of
 * centre_column and the lighter ramp to the right.
 */
#include "shading/reference.hpp"

namespace shadegen::reference {

void convert_components(const working_palette& palette, tables& t)
{
    for (std::size_t i = 0; i < colour_count; ++i) {
        t.red[i] = palette[3 * i];
        t.green[i] = palette[3 * i + 1];
        t.blue[i] = palette[3 * i + 2];
    }
}

namespace {

bool qualifies(direction d, const tables& t, std::size_t c, std::size_t k)
{
    // Every channel moves the same way and at least one moves, so an equal colour never qualifies
    // as its own lighter or darker step.
    if (d == direction::lighter)
        return t.red[k] >= t.red[c] && t.green[k] >= t.green[c] && t.blue[k] >= t.blue[c] &&
               (t.red[k] > t.red[c] || t.green[k] > t.green[c] || t.blue[k] > t.blue[c]);
    return t.red[k] <= t.red[c] && t.green[k] <= t.green[c] && t.blue[k] <= t.blue[c] &&
           (t.red[k] < t.red[c] || t.green[k] < t.green[c] || t.blue[k] < t.blue[c]);
}

}  // namespace

void build_step_map(direction d, tables& t, std::size_t colours)
{
    step_map& steps = d == direction::lighter ? t.lighter_step : t.darker_step;
    for (std::size_t c = 0; c < colour_count; ++c) {
        std::size_t best = c;
        if (c >= colours) {
            steps[c] = static_cast<std::uint8_t>(best);
            continue;
        }
        // Larger than any distance that can arise, so the first qualifying
        // candidate is always taken; ties keep the lowest index.
        float best_distance = 256000.0f;
        for (std::size_t k = 0; k < colours; ++k) {
            if (!qualifies(d, t, c, k))
                continue;
            const float dr = t.red[c] - t.red[k];
            const float dg = t.green[c] - t.green[k];
            const float db = t.blue[c] - t.blue[k];
            const float distance = dr * dr + dg * dg + db * db;
            if (distance > 0.0f && distance < best_distance) {
                best = k;
                best_distance = distance;
            }
        }
        steps[c] = static_cast<std::uint8_t>(best);
    }
}

void build_shade_table(tables& t)
{
    for (std::size_t c = 0; c < colour_count; ++c) {
        t.lighter_ramp[table_side * c] = t.lighter_step[c];
        t.darker_ramp[table_side * c] = t.darker_step[c];
        for (std::size_t k = 1; k < table_side; ++k) {
            // Each entry steps once from the one before it, and once a colour is its own step the
            // ramp stays on it. For example, if the lighter step takes 5 to 9 and 9 to itself, row
            // 5 reads 9, 9, 9 and so on.
            t.lighter_ramp[table_side * c + k] = t.lighter_step[t.lighter_ramp[table_side * c + k - 1]];
            t.darker_ramp[table_side * c + k] = t.darker_step[t.darker_ramp[table_side * c + k - 1]];
        }
    }
    for (std::size_t c = 0; c < colour_count; ++c) {
        std::uint8_t* row = &t.shade_table[table_side * c];
        row[0] = 0;
        row[centre_column] = static_cast<std::uint8_t>(c);
        for (std::size_t s = 1; s <= max_steps; ++s) {
            // Column centre_column ± s holds the colour s steps darker or lighter than c, because
            // ramp column s - 1 is s steps from c.
            row[centre_column - s] = t.darker_ramp[table_side * c + s - 1];
            row[centre_column + s] = t.lighter_ramp[table_side * c + s - 1];
        }
    }
}

void generate(const working_palette& palette, tables& t, std::size_t colours)
{
    // Order matters: both maps read the components, and the table reads both maps.
    convert_components(palette, t);
    build_step_map(direction::lighter, t, colours);
    build_step_map(direction::darker, t, colours);
    build_shade_table(t);
}

}  // namespace shadegen::reference
