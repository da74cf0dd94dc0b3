#pragma once

// The kernels, one of each kind per instruction set. Each translation unit
// that defines one is compiled for its own instruction set, so this header
// holds nothing but declarations: no inline code that could be shared, and
// so mixed up, between units built for different processors.

#include <cstdint>

#include "palette/sizes.hpp"

namespace shadegen::kernels {

// Both step maps of a palette (768 bytes: red, green and blue of colours 0
// to 255, each 0..63, so that every squared distance fits 16 bits) in one
// pass over all colour pairs, into `lighter` and `darker`.
using step_kernel = void(const std::uint8_t* palette, std::uint8_t* lighter, std::uint8_t* darker);

// The 256 x 256 table from a palette and its two step maps.
using layout_kernel = void(const std::uint8_t* palette, const std::uint8_t* lighter, const std::uint8_t* darker,
                           std::uint8_t* table);

step_kernel steps_scalar, steps_sse41, steps_avx2, steps_avx512;
layout_kernel layout_scalar, layout_sse41, layout_avx2, layout_avx512;

}  // namespace shadegen::kernels
