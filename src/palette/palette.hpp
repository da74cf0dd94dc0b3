#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "status.hpp"

namespace shadegen {

constexpr std::size_t colour_count = 256;
constexpr std::size_t palette_size = 3 * colour_count;

// 256 entries in index order, each red, green, blue. As stored in a PCX file
// the values are 8-bit; the working palette holds them shifted right by 2.
using palette_bytes = std::array<std::uint8_t, palette_size>;

// Fills `raw` with the last 768 bytes of the file at `path`, unscaled.
// Regular files and block devices are read by seeking to the end, so their
// size does not matter; pipes and other streams are read to their end.
status read_trailing_palette(const char* path, palette_bytes& raw);

// 8-bit components to the 6-bit working range (0 to 63).
void scale_palette(const palette_bytes& raw, palette_bytes& palette);

// read_trailing_palette, then scale_palette.
status load_palette(const char* path, palette_bytes& palette);

}  // namespace shadegen
