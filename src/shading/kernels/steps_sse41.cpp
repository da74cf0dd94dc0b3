// Built with -msse4.1.
#include <immintrin.h>

#include "shading/kernels/kernels.hpp"

namespace {

using vec = __m128i;
constexpr int colour_vectors = 2;
constexpr int lanes = 8;

vec load(const void* p) { return _mm_load_si128(static_cast<const vec*>(p)); }
void store(void* p, vec v) { _mm_store_si128(static_cast<vec*>(p), v); }
vec broadcast(std::int16_t v) { return _mm_set1_epi16(v); }
vec add(vec a, vec b) { return _mm_add_epi16(a, b); }
vec sub(vec a, vec b) { return _mm_sub_epi16(a, b); }
vec mul(vec a, vec b) { return _mm_mullo_epi16(a, b); }
vec sub_bytes(vec a, vec b) { return _mm_sub_epi8(a, b); }
vec dot_bytes(vec a, vec b) { return _mm_maddubs_epi16(a, b); }
vec min(vec a, vec b) { return _mm_min_epi16(a, b); }
vec bit_or(vec a, vec b) { return _mm_or_si128(a, b); }
// distance + 0x7FFF, or -1 or -2 in lanes with a negative byte in `d`: the
// sum of their two sign bytes, or-ed in.
vec bias_and_mark(vec distance, vec d)
{
    const vec key = add(distance, broadcast(0x7FFF));
    const vec sign_bytes = _mm_cmpgt_epi8(_mm_setzero_si128(), d);
    return _mm_or_si128(key, _mm_maddubs_epi16(_mm_set1_epi16(0x0101), sign_bytes));
}

void keep_nearest(vec& best_key, vec& best, vec key, vec candidate)
{
    best = _mm_blendv_epi8(best, candidate, _mm_cmpgt_epi16(best_key, key));
    best_key = _mm_min_epi16(best_key, key);
}

std::int16_t horizontal_min(vec v)
{
    // minpos works on unsigned lanes: flipping the sign bit keeps the order.
    const vec flip = _mm_set1_epi16(-0x8000);
    return static_cast<std::int16_t>(_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(v, flip))) ^ 0x8000);
}

bool has_equal(vec v, vec wanted) { return _mm_movemask_epi8(_mm_cmpeq_epi16(v, wanted)) != 0; }

// Which of 64 keys equal `wanted`, two bits each, 32 keys in `low` and
// 32 in `high`.
constexpr int bits_per_key = 2;
void equal_bits(const std::int16_t* group, vec wanted, std::uint64_t& low, std::uint64_t& high)
{
    std::uint64_t bits[2] = {};
    for (int i = 0; i < 8; ++i) {
        const auto mask = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(load(group + 8 * i), wanted)));
        bits[i / 4] |= std::uint64_t{mask} << (16 * (i % 4));
    }
    low = bits[0];
    high = bits[1];
}

}  // namespace

#define KERNEL_NAME steps_sse41
#include "shading/kernels/steps_body.inc"
