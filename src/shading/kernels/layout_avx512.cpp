// Built with -mavx512f -mavx512bw. A byte shift across the four 128-bit
// lanes takes a shift by whole lanes and an in-lane align. The lane shift
// is the masked form, all lanes kept: the plain one starts from an undefined
// vector that some compilers warn of.
#include <immintrin.h>

#include "shading/kernels/kernels.hpp"

namespace {

using row_vec = __m512i;
constexpr int row_width = 64;

row_vec load_row(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
void store_row(std::uint8_t* p, row_vec v) { _mm512_storeu_si512(p, v); }
row_vec splat(std::uint8_t b) { return _mm512_set1_epi8(static_cast<char>(b)); }
using lane_mask = __mmask64;
lane_mask one_lane(int i) { return __mmask64{1} << i; }
lane_mask lanes_below(int n) { return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1; }
// Only the lanes in `m` are written: a masked store.
void store_lanes(std::uint8_t* p, lane_mask m, row_vec v) { _mm512_mask_storeu_epi8(p, m, v); }
row_vec blend(lane_mask m, row_vec chosen, row_vec other) { return _mm512_mask_blend_epi8(m, other, chosen); }
row_vec shift_down(row_vec cur, row_vec next)
{
    return _mm512_alignr_epi8(_mm512_maskz_alignr_epi32(0xFFFF, next, cur, 4), cur, 1);
}
row_vec shift_up(row_vec prev, row_vec cur)
{
    return _mm512_alignr_epi8(cur, _mm512_maskz_alignr_epi32(0xFFFF, cur, prev, 12), 15);
}

}  // namespace

#define LAYOUT_KERNEL_NAME layout_avx512
#include "shading/kernels/layout_body.inc"
