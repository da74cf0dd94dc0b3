// Built with -mavx2. A byte shift across the two 128-bit halves takes a
// permute of the halves and an in-lane align.
#include <immintrin.h>

#include "shading/kernels/kernels.hpp"

namespace {

using row_vec = __m256i;
constexpr int row_width = 32;

// lddqu, not loadu: the compiler may merge plain unaligned loads into a
// block copy through the stack, in pieces no later load can take from.
row_vec load_row(const std::uint8_t* p) { return _mm256_lddqu_si256(reinterpret_cast<const row_vec*>(p)); }
void store_row(std::uint8_t* p, row_vec v) { _mm256_storeu_si256(reinterpret_cast<row_vec*>(p), v); }
row_vec splat(std::uint8_t b) { return _mm256_set1_epi8(static_cast<char>(b)); }
using lane_mask = row_vec;  // 0xFF in each byte chosen
// Lane indices, 0 to 31, to make masks from.
row_vec lane_numbers()
{
    alignas(32) static constexpr std::uint8_t numbers[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                             11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                                             22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    return load_row(numbers);
}
lane_mask one_lane(int i) { return _mm256_cmpeq_epi8(lane_numbers(), splat(static_cast<std::uint8_t>(i))); }
lane_mask lanes_below(int n) { return _mm256_cmpgt_epi8(splat(static_cast<std::uint8_t>(n)), lane_numbers()); }
row_vec blend(lane_mask m, row_vec chosen, row_vec other) { return _mm256_blendv_epi8(other, chosen, m); }
// Only the lanes in `m` are written: the others are read and written back.
void store_lanes(std::uint8_t* p, lane_mask m, row_vec v) { store_row(p, blend(m, v, load_row(p))); }
row_vec shift_down(row_vec cur, row_vec next)
{
    return _mm256_alignr_epi8(_mm256_permute2x128_si256(cur, next, 0x21), cur, 1);
}
row_vec shift_up(row_vec prev, row_vec cur)
{
    return _mm256_alignr_epi8(cur, _mm256_permute2x128_si256(prev, cur, 0x21), 15);
}

// The aligned layout's shifts take the middle 32 bytes of the two vectors,
// which straddle their halves, from two 16-byte loads, one inside each
// vector's store: the shuffle port then does only the in-lane align, not
// the permute of halves too.
__m128i load_half(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
row_vec straddling(const std::uint8_t* at)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(load_half(at + 16)), load_half(at + 32), 1);
}
row_vec shift_down_stored(row_vec cur, row_vec, const std::uint8_t* at)
{
    return _mm256_alignr_epi8(straddling(at), cur, 1);
}
row_vec shift_down_to_splat(row_vec cur, const std::uint8_t* at, std::uint8_t b)
{
    return _mm256_alignr_epi8(_mm256_blend_epi32(_mm256_castsi128_si256(load_half(at + 16)), splat(b), 0xF0), cur, 1);
}
row_vec shift_up_stored(row_vec, row_vec cur, const std::uint8_t* at)
{
    return _mm256_alignr_epi8(cur, straddling(at), 15);
}
row_vec shift_up_from_splat(std::uint8_t b, row_vec cur, const std::uint8_t* at)
{
    return _mm256_alignr_epi8(cur, _mm256_inserti128_si256(splat(b), load_half(at), 1), 15);
}

}  // namespace

#define STORED_SHIFTS  // the four above
#define LAYOUT_KERNEL_NAME layout_avx2
#include "shading/kernels/layout_body.inc"
