// The PCX reader of the library on arbitrary bytes: the palette, the header
// checks, then decoding of any image they let through. Address and
// undefined-behaviour sanitizers catch any read or write out of bounds; the
// header's size bound keeps every allocation within 63 times the input's
// size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shadegen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t palette[768];
    shadegen_pcx_palette(data, size, palette);
    shadegen_pcx_info info;
    if (shadegen_pcx_header(data, size, &info) != SHADEGEN_OK || !info.indexed_8bit)
        return 0;
    std::vector<std::uint8_t> pixels(std::size_t{info.width} * info.height);
    shadegen_pcx_decode(data, size, pixels.data(), pixels.size());
    return 0;
}
