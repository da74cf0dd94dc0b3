// Built with -mavx512f -mavx512bw.
#include <immintrin.h>

#include "shading/kernels/kernels.hpp"

namespace {

// 127 bytes as whole vectors, the last one overlapping.
void copy_127(std::uint8_t* to, const std::uint8_t* from)
{
    constexpr int size = 127, width = 64;
    for (int i = 0; i + width < size; i += width)
        _mm512_storeu_si512(reinterpret_cast<__m512i*>(to + i),
                            _mm512_loadu_si512(reinterpret_cast<const __m512i*>(from + i)));
    _mm512_storeu_si512(reinterpret_cast<__m512i*>(to + size - width),
                        _mm512_loadu_si512(reinterpret_cast<const __m512i*>(from + size - width)));
}

}  // namespace

#define LAYOUT_NAME layout_avx512
#include "shading/kernels/layout_body.inc"
