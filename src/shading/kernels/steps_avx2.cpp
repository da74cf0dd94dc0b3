// Built with -mavx2.
#include <immintrin.h>

#include "shading/kernels/kernels.hpp"

namespace {

using vec = __m256i;
constexpr int colour_vectors = 2;
constexpr int lanes = 16;

vec load(const void* p) { return _mm256_load_si256(static_cast<const vec*>(p)); }
void store(void* p, vec v) { _mm256_store_si256(static_cast<vec*>(p), v); }
vec broadcast(std::int16_t v) { return _mm256_set1_epi16(v); }
vec add(vec a, vec b) { return _mm256_add_epi16(a, b); }
vec sub(vec a, vec b) { return _mm256_sub_epi16(a, b); }
vec mul(vec a, vec b) { return _mm256_mullo_epi16(a, b); }
vec sub_bytes(vec a, vec b) { return _mm256_sub_epi8(a, b); }
vec dot_bytes(vec a, vec b) { return _mm256_maddubs_epi16(a, b); }
vec min(vec a, vec b) { return _mm256_min_epi16(a, b); }
vec bit_or(vec a, vec b) { return _mm256_or_si256(a, b); }
// distance + 0x7FFF, or -1 or -2 in lanes with a negative byte in `d`: the
// sum of their two sign bytes, or-ed in.
vec bias_and_mark(vec distance, vec d)
{
    const vec key = add(distance, broadcast(0x7FFF));
    const vec sign_bytes = _mm256_cmpgt_epi8(_mm256_setzero_si256(), d);
    return _mm256_or_si256(key, _mm256_maddubs_epi16(_mm256_set1_epi16(0x0101), sign_bytes));
}

void keep_nearest(vec& best_key, vec& best, vec key, vec candidate)
{
    best = _mm256_blendv_epi8(best, candidate, _mm256_cmpgt_epi16(best_key, key));
    best_key = _mm256_min_epi16(key, best_key);
}

std::int16_t horizontal_min(vec v)
{
    const __m128i half = _mm_min_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    // minpos works on unsigned lanes: flipping the sign bit keeps the order.
    const __m128i flip = _mm_set1_epi16(-0x8000);
    return static_cast<std::int16_t>(_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(half, flip))) ^ 0x8000);
}

bool has_equal(vec v, vec wanted) { return _mm256_movemask_epi8(_mm256_cmpeq_epi16(v, wanted)) != 0; }

// Which of 64 keys equal `wanted`, two bits each, 32 keys in `low` and
// 32 in `high`.
constexpr int bits_per_key = 2;
void equal_bits(const std::int16_t* group, vec wanted, std::uint64_t& low, std::uint64_t& high)
{
    std::uint64_t bits[4];
    for (int i = 0; i < 4; ++i)
        bits[i] = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(load(group + 16 * i), wanted)));
    low = bits[0] | bits[1] << 32;
    high = bits[2] | bits[3] << 32;
}

}  // namespace

#define KERNEL_NAME steps_avx2
#include "shading/kernels/steps_body.inc"
