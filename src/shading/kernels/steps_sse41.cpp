// Built with -msse4.1.
#include <immintrin.h>

#include "shading/kernels/kernels.hpp"

namespace {

using vec = __m128i;
constexpr int colour_vectors = 2;
constexpr int block = 32;
constexpr int lanes = 8;

vec load(const void* p) { return _mm_load_si128(static_cast<const vec*>(p)); }
void store(void* p, vec v) { _mm_store_si128(static_cast<vec*>(p), v); }
vec broadcast(std::uint16_t v) { return _mm_set1_epi16(static_cast<std::int16_t>(v)); }
vec add(vec a, vec b) { return _mm_add_epi16(a, b); }
vec sub(vec a, vec b) { return _mm_sub_epi16(a, b); }
vec mul(vec a, vec b) { return _mm_mullo_epi16(a, b); }
vec sub_bytes(vec a, vec b) { return _mm_sub_epi8(a, b); }
vec dot_bytes(vec a, vec b) { return _mm_maddubs_epi16(a, b); }
vec max(vec a, vec b) { return _mm_max_epu16(a, b); }
vec bit_or(vec a, vec b) { return _mm_or_si128(a, b); }

// three_less_j - distance, or 0 in lanes with a negative byte in `d`.
vec key_of(vec distance, vec d, vec three_less_j)
{
    const vec sign_bits = _mm_and_si128(d, broadcast(0x8080));
    return _mm_and_si128(sub(three_less_j, distance), _mm_cmpeq_epi16(sign_bits, _mm_setzero_si128()));
}

// The best key is the higher; the four's k is kept where its key is
// strictly higher. As fours come in rising k, that k is also the higher.
void keep_better(vec& best_key, vec& best, vec key, vec four_k)
{
    const vec kept = max(best_key, key);
    best = max(best, _mm_andnot_si128(_mm_cmpeq_epi16(kept, best_key), four_k));
    best_key = kept;
}

std::uint16_t horizontal_max(vec v)
{
    // minpos finds the lowest: of the complements, for the highest.
    const __m128i ones = _mm_set1_epi16(-1);
    return static_cast<std::uint16_t>(~_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(v, ones))));
}

bool has_equal(vec v, vec wanted) { return _mm_movemask_epi8(_mm_cmpeq_epi16(v, wanted)) != 0; }

// Which of 64 keys equal `wanted`, a bit each.
std::uint64_t equal_bits(const std::uint16_t* group, vec wanted)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const vec packed = _mm_packs_epi16(_mm_cmpeq_epi16(load(group + 16 * i), wanted),
                                           _mm_cmpeq_epi16(load(group + 16 * i + 8), wanted));
        bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(packed))} << (16 * i);
    }
    return bits;
}

}  // namespace

#define STEPS_KERNEL_NAME steps_sse41
#include "shading/kernels/steps_body.inc"
