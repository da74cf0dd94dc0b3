/*
 * Summarises how a palette shades from its lighter and darker step maps. ramp_lengths counts, for
 * every colour, the steps before its ramp reaches a colour that is its own step. summary reduces
 * the first `colours` counts to shortest, median and longest. make_report_n fills one record per
 * colour and adds up running totals, finding duplicates by comparing each colour's three values
 * with every earlier entry. make_report runs the same over the whole palette and keeps only the
 * totals.
 */
#include "shading/report.hpp"

#include <algorithm>

namespace shadegen {
namespace {

using lengths = std::array<int, colour_count>;

// Steps from each colour until its ramp repeats a colour.
lengths ramp_lengths(const step_map& step)
{
    // A ramp is one step longer than the ramp of the colour it steps to.
    // Steps never cycle, so walking up to a colour that is its own step and
    // back fills in every length on the way.
    lengths length;
    length.fill(-1);
    std::array<std::uint8_t, colour_count> path;
    for (std::size_t c = 0; c < colour_count; ++c) {
        std::size_t n = 0;
        std::size_t x = c;
        // Stops at a colour whose length is already known, at a colour that is its own step, or
        // after colour_count steps, which bounds the walk.
        while (length[x] < 0 && step[x] != x && n < colour_count) {
            path[n++] = static_cast<std::uint8_t>(x);
            x = step[x];
        }
        if (length[x] < 0)
            length[x] = 0;
        while (n > 0) {
            const std::size_t y = path[--n];
            // Unwinds the walk so that each colour gets one more than the colour it steps to: if
            // colour 5 steps to 9 and 9 steps to itself, 9 gets 0 and 5 gets 1.
            length[y] = length[step[y]] + 1;
        }
    }
    return length;
}

// Shortest, median and longest of the first `colours` lengths.
shadegen_ramp_lengths summary(lengths length, std::size_t colours)
{
    std::sort(length.begin(), length.begin() + static_cast<std::ptrdiff_t>(colours));
    // Needs `colours` of at least 1. Sorted lengths 0, 1, 1, 3 give a median of (1 + 1) / 2 = 1.0;
    // an odd count gives the middle one.
    const double median =
        colours % 2 == 1 ? length[colours / 2] : (length[colours / 2 - 1] + length[colours / 2]) / 2.0;
    return {length[0], median, length[colours - 1]};
}

bool same_colour(const working_palette& p, std::size_t a, std::size_t b)
{
    return p[3 * a] == p[3 * b] && p[3 * a + 1] == p[3 * b + 1] && p[3 * a + 2] == p[3 * b + 2];
}

}  // namespace

void make_report_n(const working_palette& palette, std::size_t colours, const step_map& lighter_step,
                   const step_map& darker_step, shadegen_palette_report_n& report)
{
    report = {};
    report.colours = static_cast<int>(colours);
    shadegen_palette_report& r = report.summary;
    const lengths lighter = ramp_lengths(lighter_step), darker = ramp_lengths(darker_step);
    for (std::size_t c = 0; c < colours; ++c) {
        shadegen_colour_report& colour = report.colour[c];
        colour.lighter = lighter_step[c];
        colour.darker = darker_step[c];
        colour.lighter_ramp = static_cast<std::uint8_t>(lighter[c]);
        colour.darker_ramp = static_cast<std::uint8_t>(darker[c]);
        colour.lighter_end = lighter_step[c] == c ? 1 : 0;
        colour.darker_end = darker_step[c] == c ? 1 : 0;
        colour.isolated = colour.lighter_end != 0 && colour.darker_end != 0 ? 1 : 0;
        // An entry is its own duplicate_of until an earlier entry with the same three values turns
        // up. The loop stops at the first match, so it names the lowest such index.
        colour.duplicate_of = static_cast<std::uint8_t>(c);
        for (std::size_t earlier = 0; earlier < c; ++earlier)
            if (same_colour(palette, c, earlier)) {
                colour.duplicate = 1;
                colour.duplicate_of = static_cast<std::uint8_t>(earlier);
                break;
            }
        r.lighter_ends += colour.lighter_end;
        r.darker_ends += colour.darker_end;
        r.duplicates += colour.duplicate;
        r.isolated[c] = colour.isolated;
        r.isolated_count += colour.isolated;
    }
    r.lighter = summary(lighter, colours);
    r.darker = summary(darker, colours);
}

shadegen_palette_report make_report(const working_palette& palette, const step_map& lighter_step,
                                    const step_map& darker_step)
{
    shadegen_palette_report_n full;
    make_report_n(palette, colour_count, lighter_step, darker_step, full);
    return full.summary;
}

}  // namespace shadegen
