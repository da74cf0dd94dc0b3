// Built with -mavx512f -mavx512bw.
#include <immintrin.h>

#include "shading/kernels/kernels.hpp"

namespace {

using vec = __m512i;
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
// Lanes with a negative byte in `d` become -1.
vec mark_below(vec key, vec d)
{
    const __mmask32 below = _mm512_test_epi16_mask(d, _mm512_set1_epi16(static_cast<std::int16_t>(0x8080)));
    return _mm512_mask_mov_epi16(key, below, _mm512_set1_epi16(-1));
}

void keep_nearest(vec& best_key, vec& best, vec key, vec candidate)
{
    best = _mm512_mask_mov_epi16(best, _mm512_cmplt_epi16_mask(key, best_key), candidate);
    best_key = _mm512_min_epi16(best_key, key);
}

std::int16_t horizontal_min(vec v)
{
    // Halved through memory: the intrinsics that split a 512-bit vector trip
    // a false uninitialised-value warning in some compilers' headers.
    alignas(64) std::int16_t halves[32];
    _mm512_store_si512(halves, v);
    const __m256i quarter = _mm256_min_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(halves)),
                                             _mm256_load_si256(reinterpret_cast<const __m256i*>(halves + 16)));
    const __m128i half = _mm_min_epi16(_mm256_castsi256_si128(quarter), _mm256_extracti128_si256(quarter, 1));
    // minpos works on unsigned lanes: flipping the sign bit keeps the order.
    const __m128i flip = _mm_set1_epi16(-0x8000);
    return static_cast<std::int16_t>(_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(half, flip))) ^ 0x8000);
}

int first_equal(vec v, vec wanted)
{
    const __mmask32 bits = _mm512_cmpeq_epi16_mask(v, wanted);
    return bits == 0 ? -1 : __builtin_ctz(bits);
}

}  // namespace

#define KERNEL_NAME steps_avx512
#include "shading/kernels/steps_body.inc"
