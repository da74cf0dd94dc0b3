#include "shading/report.hpp"

#include <algorithm>

namespace shadegen {
namespace {

shadegen_ramp_lengths measure(const step_map& step)
{
    // A ramp is one step longer than the ramp of the colour it steps to.
    // Steps never cycle, so walking up to a colour that is its own step and
    // back fills in every length on the way.
    std::array<int, colour_count> length;
    length.fill(-1);
    std::array<std::uint8_t, colour_count> path;
    for (std::size_t c = 0; c < colour_count; ++c) {
        std::size_t n = 0;
        std::size_t x = c;
        while (length[x] < 0 && step[x] != x && n < colour_count) {
            path[n++] = static_cast<std::uint8_t>(x);
            x = step[x];
        }
        if (length[x] < 0)
            length[x] = 0;
        while (n > 0) {
            const std::size_t y = path[--n];
            length[y] = length[step[y]] + 1;
        }
    }
    std::sort(length.begin(), length.end());
    return {length.front(), (length[colour_count / 2 - 1] + length[colour_count / 2]) / 2.0, length.back()};
}

bool same_colour(const working_palette& p, std::size_t a, std::size_t b)
{
    return p[3 * a] == p[3 * b] && p[3 * a + 1] == p[3 * b + 1] && p[3 * a + 2] == p[3 * b + 2];
}

}  // namespace

shadegen_palette_report make_report(const working_palette& palette, const step_map& lighter_step,
                                    const step_map& darker_step)
{
    shadegen_palette_report r{};
    for (std::size_t c = 0; c < colour_count; ++c) {
        const bool lighter_end = lighter_step[c] == c, darker_end = darker_step[c] == c;
        r.lighter_ends += lighter_end;
        r.darker_ends += darker_end;
        r.isolated[c] = lighter_end && darker_end ? 1 : 0;
        r.isolated_count += r.isolated[c];
        for (std::size_t earlier = 0; earlier < c; ++earlier)
            if (same_colour(palette, c, earlier)) {
                ++r.duplicates;
                break;
            }
    }
    r.lighter = measure(lighter_step);
    r.darker = measure(darker_step);
    return r;
}

}  // namespace shadegen
