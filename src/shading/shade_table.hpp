#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "palette/palette.hpp"
#include "shading/kernel_list.hpp"

namespace shadegen {

constexpr std::size_t table_side = 256;
constexpr std::size_t table_size = table_side * table_side;
constexpr std::size_t centre_column = 128;
// Columns 129 to 255 hold 1 to 127 steps lighter, 127 down to 1 as many darker.
constexpr std::size_t max_steps = 127;

enum class direction { lighter, darker };

// For each colour, its nearest lighter (or darker) palette colour, or itself.
using step_map = std::array<std::uint8_t, colour_count>;

// 256 x 256 palette indices, row by row: entry (row c, column k) is byte 256c + k.
// Aligned to a cache line: the vector kernels lay a table out fastest when
// each row starts a whole vector (any table works).
struct alignas(64) table_bytes : std::array<std::uint8_t, table_size> {};

// Both step maps in one pass over all colour pairs, exactly as the plain
// generator defines them.
void build_step_maps(const working_palette& palette, step_map& lighter_step, step_map& darker_step,
                     const kernel& k = best_kernel());

// The whole table for a palette, exactly as the plain generator makes it.
void generate_shade_table(const working_palette& palette, std::span<std::uint8_t, table_size> table,
                          const kernel& k = best_kernel());

// The same of the palette's first `colours` entries (1 to 256) alone: only
// they are steps, and every entry from `colours` on is its own step. The
// entries past them are not looked at.
void build_step_maps_n(const working_palette& palette, std::size_t colours, step_map& lighter_step,
                       step_map& darker_step, const kernel& k = best_kernel());
void generate_shade_table_n(const working_palette& palette, std::size_t colours,
                            std::span<std::uint8_t, table_size> table, const kernel& k = best_kernel());

// The most steps after which a colour of the table's first `rows` still
// changes, lighter or darker: how far its longest ramp reaches; at least 1.
int ramp_reach(const table_bytes& table, std::size_t rows);

}  // namespace shadegen
