#pragma once

// The step-map kernels, one per instruction set. Each translation unit that
// defines one is compiled for its own instruction set, so this header holds
// nothing but plain declarations: no inline code that could be shared, and
// so mixed up, between units built for different processors.

#include <cstdint>

namespace shadegen::kernels {

// Both step maps of a palette (768 bytes: red, green and blue of colours 0
// to 255) in one pass over all colour pairs, into `lighter` and `darker`.
// The vector kernels require components in 0..63, so that every squared
// distance fits 16 bits; the scalar one takes any byte values.
using step_kernel = void (*)(const std::uint8_t* palette, std::uint8_t* lighter, std::uint8_t* darker);

// The 256 x 256 table from a palette and its two step maps.
using layout_kernel = void (*)(const std::uint8_t* palette, const std::uint8_t* lighter, const std::uint8_t* darker,
                               std::uint8_t* table);

void steps_scalar(const std::uint8_t*, std::uint8_t*, std::uint8_t*);
void steps_sse41(const std::uint8_t*, std::uint8_t*, std::uint8_t*);
void steps_avx2(const std::uint8_t*, std::uint8_t*, std::uint8_t*);
void steps_avx512(const std::uint8_t*, std::uint8_t*, std::uint8_t*);

void layout_scalar(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::uint8_t*);
void layout_sse41(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::uint8_t*);
void layout_avx2(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::uint8_t*);
void layout_avx512(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::uint8_t*);

}  // namespace shadegen::kernels
