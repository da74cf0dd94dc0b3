#pragma once

// The sizes everything follows from. Plain constants only: the kernels,
// each built for its own instruction set, include this too.

#include <cstddef>
#include <cstdint>

namespace shadegen {

constexpr std::size_t colour_count = 256;
constexpr std::size_t palette_size = 3 * colour_count;
// The largest component of a working palette: 6 bits.
constexpr std::uint8_t max_component = 63;

}  // namespace shadegen
