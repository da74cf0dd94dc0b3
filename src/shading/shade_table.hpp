#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "palette/palette.hpp"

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
using table_bytes = std::array<std::uint8_t, table_size>;

// The step-map kernels this library has, slowest first.
enum class kernel { scalar, sse41, avx2, avx512 };

const char* kernel_name(kernel k);
// Whether this processor (and its operating system) can run `k`.
bool kernel_supported(kernel k);
// The fastest kernel this processor can run.
kernel best_kernel();

// Both step maps in one pass over all colour pairs, exactly as the plain
// generator defines them, for any palette. The vector kernels need 6-bit
// components; a palette with larger values is handled by the scalar one.
void build_step_maps(const palette_bytes& palette, step_map& lighter_step, step_map& darker_step,
                     kernel k = best_kernel());

// The whole table for a palette, exactly as the plain generator makes it.
// Row c's ramp from its second step on is the ramp of the colour c steps to,
// so each half row is one step followed by a copy from an earlier row.
void generate_shade_table(const palette_bytes& palette, table_bytes& table, kernel k = best_kernel());

}  // namespace shadegen
