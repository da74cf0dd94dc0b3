// Built with -mavx512f -mavx512bw.
#include <immintrin.h>

#include "shading/kernels/kernels.hpp"

namespace {

using vec = __m512i;
constexpr int colour_vectors = 2;
// Few rows at a time: the less stack the steps take, the more of the
// table the layout finds still in the cache.
constexpr int block = 4;
constexpr int lanes = 32;

vec load(const void* p) { return _mm512_load_si512(p); }
void store(void* p, vec v) { _mm512_store_si512(p, v); }
vec broadcast(std::uint16_t v) { return _mm512_set1_epi16(static_cast<std::int16_t>(v)); }
vec add(vec a, vec b) { return _mm512_add_epi16(a, b); }
vec sub(vec a, vec b) { return _mm512_sub_epi16(a, b); }
vec mul(vec a, vec b) { return _mm512_mullo_epi16(a, b); }
vec sub_bytes(vec a, vec b) { return _mm512_sub_epi8(a, b); }
vec dot_bytes(vec a, vec b) { return _mm512_maddubs_epi16(a, b); }
vec max(vec a, vec b) { return _mm512_max_epu16(a, b); }
vec bit_or(vec a, vec b) { return _mm512_or_si512(a, b); }

// three_less_j - distance, or 0 in lanes with a negative byte in `d`: one
// zero-masked subtraction. The empty asm keeps GCC from moving the
// subtraction into the sum that makes `distance`, which would cost a
// separate subtraction and blend.
vec key_of(vec distance, vec d, vec three_less_j)
{
    __asm__("" : "+v"(distance));
    const __mmask32 not_below = _mm512_testn_epi16_mask(d, _mm512_set1_epi16(static_cast<std::int16_t>(0x8080)));
    return _mm512_maskz_sub_epi16(not_below, three_less_j, distance);
}

// The best key is the higher; the four's k is kept where its key is
// strictly higher.
void keep_better(vec& best_key, vec& best, vec key, vec four_k)
{
    best = _mm512_mask_mov_epi16(best, _mm512_cmpgt_epu16_mask(key, best_key), four_k);
    best_key = max(best_key, key);
}

// The halving extracts are the masked forms, all lanes kept: the plain ones
// start from an undefined vector that some compilers warn of.
std::uint16_t horizontal_max(vec v)
{
    const __m256i half =
        _mm256_max_epu16(_mm512_maskz_extracti64x4_epi64(0xFF, v, 0), _mm512_maskz_extracti64x4_epi64(0xFF, v, 1));
    const __m128i quarter = _mm_max_epu16(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
    // minpos finds the lowest: of the complements, for the highest.
    const __m128i ones = _mm_set1_epi16(-1);
    return static_cast<std::uint16_t>(~_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(quarter, ones))));
}

bool has_equal(vec v, vec wanted) { return _mm512_cmpeq_epi16_mask(v, wanted) != 0; }

// Which of 64 keys equal `wanted`, a bit each.
std::uint64_t equal_bits(const std::uint16_t* group, vec wanted)
{
    return _cvtmask64_u64(_mm512_kunpackd(_mm512_cmpeq_epi16_mask(load(group + 32), wanted),
                                          _mm512_cmpeq_epi16_mask(load(group), wanted)));
}

}  // namespace

#define STEPS_KERNEL_NAME steps_avx512
#include "shading/kernels/steps_body.inc"
