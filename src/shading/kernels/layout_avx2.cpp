// Built with -mavx2.
#include <immintrin.h>

#include "shading/kernels/kernels.hpp"

namespace {

// 127 bytes as whole vectors, the last one overlapping.
void copy_127(std::uint8_t* to, const std::uint8_t* from)
{
    constexpr int size = 127, width = 32;
    for (int i = 0; i + width < size; i += width)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + size - width),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + size - width)));
}

}  // namespace

#define LAYOUT_NAME layout_avx2
#include "shading/kernels/layout_body.inc"
