// Built with -mavx512f -mavx512bw.
#include <immintrin.h>

#include "shading/kernels/kernels.hpp"

namespace {

using vec = __m512i;
constexpr int colour_vectors = 4;
constexpr int lanes = 32;

vec load(const void* p) { return _mm512_load_si512(p); }
void store(void* p, vec v) { _mm512_store_si512(p, v); }
vec broadcast(std::int16_t v) { return _mm512_set1_epi16(v); }
vec add(vec a, vec b) { return _mm512_add_epi16(a, b); }
vec sub(vec a, vec b) { return _mm512_sub_epi16(a, b); }
vec mul(vec a, vec b) { return _mm512_mullo_epi16(a, b); }
vec sub_bytes(vec a, vec b) { return _mm512_sub_epi8(a, b); }
vec dot_bytes(vec a, vec b) { return _mm512_maddubs_epi16(a, b); }
vec min(vec a, vec b) { return _mm512_min_epi16(a, b); }
vec bit_or(vec a, vec b) { return _mm512_or_si512(a, b); }
// distance + 0x7FFF, or 0 in lanes with a negative byte in `d`: one
// zero-masked add (0 is above the starting key, so such a candidate never
// wins). The empty asm keeps GCC from moving the bias into the sum that
// makes `distance`, which would cost a separate add and blend.
vec bias_and_mark(vec distance, vec d)
{
    __asm__("" : "+v"(distance));
    const __mmask32 not_below = _mm512_testn_epi16_mask(d, _mm512_set1_epi16(static_cast<std::int16_t>(0x8080)));
    return _mm512_maskz_add_epi16(not_below, distance, _mm512_set1_epi16(0x7FFF));
}

void keep_nearest(vec& best_key, vec& best, vec key, vec candidate)
{
    best = _mm512_mask_mov_epi16(best, _mm512_cmplt_epi16_mask(key, best_key), candidate);
    best_key = _mm512_min_epi16(best_key, key);
}

// The halving extracts are the masked forms, all lanes kept: the plain ones
// start from an undefined vector that some compilers warn of.
std::int16_t horizontal_min(vec v)
{
    const __m256i half =
        _mm256_min_epi16(_mm512_maskz_extracti64x4_epi64(0xFF, v, 0), _mm512_maskz_extracti64x4_epi64(0xFF, v, 1));
    const __m128i quarter = _mm_min_epi16(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
    // minpos works on unsigned lanes: flipping the sign bit keeps the order.
    const __m128i flip = _mm_set1_epi16(-0x8000);
    return static_cast<std::int16_t>(_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(quarter, flip))) ^ 0x8000);
}

bool has_equal(vec v, vec wanted) { return _mm512_cmpeq_epi16_mask(v, wanted) != 0; }

// Which of 64 keys equal `wanted`, a bit each, in `low`.
constexpr int bits_per_key = 1;
void equal_bits(const std::int16_t* group, vec wanted, std::uint64_t& low, std::uint64_t& high)
{
    low = _mm512_cmpeq_epi16_mask(load(group), wanted) |
          std::uint64_t{_mm512_cmpeq_epi16_mask(load(group + 32), wanted)} << 32;
    high = 0;
}

}  // namespace

#define KERNEL_NAME steps_avx512
#include "shading/kernels/steps_body.inc"
