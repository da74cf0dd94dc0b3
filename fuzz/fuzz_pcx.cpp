// The PCX decoder on arbitrary bytes: the header checks, then decoding of
// any image they let through. Address and undefined-behaviour sanitizers
// catch any read or write out of bounds; the header's size bound keeps every
// allocation within 63 times the input's size.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "palette/pcx_image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    shadegen::pcx_header header;
    if (shadegen::read_pcx_header(file, header) != shadegen::status::ok || !header.indexed_8bit())
        return 0;
    std::vector<std::uint8_t> pixels(header.pixel_count());
    shadegen::decode_pcx_image(file, header, pixels);
    return 0;
}
