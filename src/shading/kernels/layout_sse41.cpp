// Built with -msse4.1.
#include <immintrin.h>

#include "shading/kernels/kernels.hpp"

namespace {

// 127 bytes as whole vectors, the last one overlapping.
void copy_127(std::uint8_t* to, const std::uint8_t* from)
{
    constexpr int size = 127, width = 16;
    for (int i = 0; i + width < size; i += width)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + size - width),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + size - width)));
}

}  // namespace

#define LAYOUT_NAME layout_sse41
#include "shading/kernels/layout_body.inc"
