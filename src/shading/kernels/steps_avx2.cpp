// Built with -mavx2.
#include <immintrin.h>

#include "shading/kernels/kernels.hpp"

namespace {

using vec = __m256i;
constexpr int colour_vectors = 2;
constexpr int block = 32;
constexpr int lanes = 16;

vec load(const void* p) { return _mm256_load_si256(static_cast<const vec*>(p)); }
void store(void* p, vec v) { _mm256_store_si256(static_cast<vec*>(p), v); }
vec broadcast(std::uint16_t v) { return _mm256_set1_epi16(static_cast<std::int16_t>(v)); }
vec add(vec a, vec b) { return _mm256_add_epi16(a, b); }
vec sub(vec a, vec b) { return _mm256_sub_epi16(a, b); }
vec mul(vec a, vec b) { return _mm256_mullo_epi16(a, b); }
vec sub_bytes(vec a, vec b) { return _mm256_sub_epi8(a, b); }
vec dot_bytes(vec a, vec b) { return _mm256_maddubs_epi16(a, b); }
vec max(vec a, vec b) { return _mm256_max_epu16(a, b); }
vec bit_or(vec a, vec b) { return _mm256_or_si256(a, b); }

// three_less_j - distance, or 0 in lanes with a negative byte in `d`.
vec key_of(vec distance, vec d, vec three_less_j)
{
    const vec sign_bits = _mm256_and_si256(d, broadcast(0x8080));
    return _mm256_and_si256(sub(three_less_j, distance), _mm256_cmpeq_epi16(sign_bits, _mm256_setzero_si256()));
}

// The best key is the higher; the four's k is kept where its key is
// strictly higher. As fours come in rising k, that k is also the higher.
void keep_better(vec& best_key, vec& best, vec key, vec four_k)
{
    const vec kept = max(best_key, key);
    best = max(best, _mm256_andnot_si256(_mm256_cmpeq_epi16(kept, best_key), four_k));
    best_key = kept;
}

std::uint16_t horizontal_max(vec v)
{
    const __m128i quarter = _mm_max_epu16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    // minpos finds the lowest: of the complements, for the highest.
    const __m128i ones = _mm_set1_epi16(-1);
    return static_cast<std::uint16_t>(~_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(quarter, ones))));
}

bool has_equal(vec v, vec wanted) { return _mm256_movemask_epi8(_mm256_cmpeq_epi16(v, wanted)) != 0; }

// Which of 64 keys equal `wanted`, a bit each. Packing two vectors of
// 16-bit results to bytes works in each 128-bit half, so keys 0-7, 16-23,
// 8-15, 24-31 in turn; the permute puts them back in order.
std::uint64_t equal_bits(const std::uint16_t* group, vec wanted)
{
    std::uint64_t bits[2];
    for (int i = 0; i < 2; ++i) {
        const vec packed = _mm256_packs_epi16(_mm256_cmpeq_epi16(load(group + 32 * i), wanted),
                                              _mm256_cmpeq_epi16(load(group + 32 * i + 16), wanted));
        bits[i] = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_permute4x64_epi64(packed, 0xD8)));
    }
    return bits[0] | bits[1] << 32;
}

}  // namespace

#define STEPS_KERNEL_NAME steps_avx2
#include "shading/kernels/steps_body.inc"
