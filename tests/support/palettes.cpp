/*
 * Builds the list of named palettes that tests and palette files are made from: fixed ones from
 * explicit colours, ramps and bit patterns produced one entry at a time by a function, one that
 * repeats eight colours of a seeded random palette, and twenty seeded random palettes.
 */
#include "palettes.hpp"

#include "fixtures.hpp"

namespace shadegen::testing {
namespace {

// Calls entry once for each index from 0 to colour_count - 1, in order, and hands the collected
// colours to make_palette.
working_palette from_function(rgb (*entry)(std::size_t))
{
    std::vector<rgb> entries;
    for (std::size_t i = 0; i < colour_count; ++i)
        entries.push_back(entry(i));
    return make_palette(entries);
}

}  // namespace

std::vector<named_palette> test_palettes()
{
    std::vector<named_palette> all = {
        {"worked example", make_palette({{0, 0, 0}, {10, 10, 10}, {20, 20, 20}, {10, 10, 10}, {5, 20, 0}})},
        {"all equal", make_palette({}, {40, 41, 42})},
        {"grey ramp", from_function([](std::size_t i) {
             // Four neighbouring indices share a grey: index 100 gives {25, 25, 25}.
             const auto v = static_cast<std::uint8_t>(i / 4);
             return rgb{v, v, v};
         })},
        {"red ramp", from_function([](std::size_t i) {
             // The red component wraps every 64 entries: index 70 gives {6, 0, 0}.
             return rgb{static_cast<std::uint8_t>(i % 64), 0, 0};
         })},
        {"green ramp", from_function([](std::size_t i) {
             return rgb{9, static_cast<std::uint8_t>(63 - i % 64), 9};
         })},
        {"blue ramp", from_function([](std::size_t i) {
             return rgb{0, 63, static_cast<std::uint8_t>(i / 4)};
         })},
        {"only 0 and 63", from_function([](std::size_t i) {
             // Each component is 0 or 63, taken from one bit of i * 37: for i = 1, 37 is 100101 in
             // binary, so bits 0, 3 and 5 give {63, 0, 63}.
             const auto bit = [i](std::size_t b) { return static_cast<std::uint8_t>((i * 37 >> b) & 1 ? 63 : 0); };
             return rgb{bit(0), bit(3), bit(5)};
         })},
        {"eight colours repeated",
         [] {
             // Colour c = i / 3 takes three elements from colour c * 13 % 8 of few, so only the
             // first 24 elements are read: c = 1 reads 15 to 17.
             const working_palette few = random_palette(5);
             std::array<std::uint8_t, palette_size> p{};
             for (std::size_t i = 0; i < palette_size; ++i)
                 p[i] = few[(i / 3 * 13 % 8) * 3 + i % 3];
             return six_bit_palette(p);
         }()},
        {"two values per component", random_palette(6, 1)},
        {"only 63", make_palette({}, {63, 63, 63})},
    };
    // Seeds 100 to 119 give twenty palettes, named "random 100" to "random 119".
    for (std::uint32_t seed = 100; seed < 120; ++seed)
        all.push_back({"random " + std::to_string(seed), random_palette(seed)});
    return all;
}

}  // namespace shadegen::testing
