// Built with -msse4.1.
#include <immintrin.h>

#include "shading/kernels/kernels.hpp"

namespace {

using row_vec = __m128i;
constexpr int row_width = 16;

// lddqu, not loadu: the compiler may merge plain unaligned loads into a
// block copy through the stack, in pieces no later load can take from.
row_vec load_row(const std::uint8_t* p) { return _mm_lddqu_si128(reinterpret_cast<const row_vec*>(p)); }
void store_row(std::uint8_t* p, row_vec v) { _mm_storeu_si128(reinterpret_cast<row_vec*>(p), v); }
row_vec splat(std::uint8_t b) { return _mm_set1_epi8(static_cast<char>(b)); }
using lane_mask = row_vec;  // 0xFF in each byte chosen
// Lane indices, 0 to 15, to make masks from.
row_vec lane_numbers() { return _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
lane_mask one_lane(int i) { return _mm_cmpeq_epi8(lane_numbers(), splat(static_cast<std::uint8_t>(i))); }
lane_mask lanes_below(int n) { return _mm_cmpgt_epi8(splat(static_cast<std::uint8_t>(n)), lane_numbers()); }
row_vec blend(lane_mask m, row_vec chosen, row_vec other) { return _mm_blendv_epi8(other, chosen, m); }
// Only the lanes in `m` are written: the others are read and written back.
void store_lanes(std::uint8_t* p, lane_mask m, row_vec v) { store_row(p, blend(m, v, load_row(p))); }
row_vec shift_down(row_vec cur, row_vec next) { return _mm_alignr_epi8(next, cur, 1); }
row_vec shift_up(row_vec prev, row_vec cur) { return _mm_alignr_epi8(cur, prev, 15); }

}  // namespace

#define LAYOUT_KERNEL_NAME layout_sse41
#include "shading/kernels/layout_body.inc"
