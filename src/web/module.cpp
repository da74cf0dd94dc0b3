// What the browser page needs beyond the library's C interface, in the
// WebAssembly module beside it: the picture shadeview draws, and the
// palette report as plain numbers, which JavaScript reads more easily than
// a struct.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "shadegen.h"
#include "shading/shade_table.hpp"
#include "view/picture.hpp"

extern "C" {

// The picture of `table` (65,536 bytes) in `palette` (768 bytes, 8-bit),
// with the image `pixels` (width * height indices, or null) drawn through
// it: picture_width * picture_height palette indices, row by row, in memory
// the caller frees with free(); null if there is no room for it.
std::uint8_t* shadegen_web_picture(const std::uint8_t* palette, const std::uint8_t* table, const std::uint8_t* pixels,
                                   int width, int height, int* picture_width, int* picture_height)
{
    shadegen::file_palette raw;
    std::memcpy(raw.bytes.data(), palette, raw.bytes.size());
    const auto copy = std::make_unique<shadegen::table_bytes>();
    std::memcpy(copy->data(), table, copy->size());
    const shadegen::view::source_image source{
        width, height,
        std::span<const std::uint8_t>(
            pixels, pixels == nullptr ? 0 : static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    const shadegen::view::picture picture =
        shadegen::view::draw_picture(raw, *copy, pixels == nullptr ? nullptr : &source);
    auto* out = static_cast<std::uint8_t*>(std::malloc(picture.image.pixels.size()));
    if (out == nullptr)
        return nullptr;
    std::memcpy(out, picture.image.pixels.data(), picture.image.pixels.size());
    *picture_width = picture.image.width;
    *picture_height = picture.image.height;
    return out;
}

// The report on an 8-bit palette into `numbers`: ramp ends lighter and
// darker, shortest ramps, twice the median ramps, longest ramps (each
// lighter then darker), duplicates, isolated colours; and 1 in `isolated`
// for each isolated colour.
int shadegen_web_report(const std::uint8_t* palette, std::int32_t* numbers, std::uint8_t* isolated)
{
    shadegen_palette_report r;
    const shadegen_status s = shadegen_report(palette, 8, &r);
    if (s != SHADEGEN_OK)
        return s;
    const std::int32_t values[] = {r.lighter_ends,
                                   r.darker_ends,
                                   r.lighter.shortest,
                                   r.darker.shortest,
                                   static_cast<std::int32_t>(2 * r.lighter.median),
                                   static_cast<std::int32_t>(2 * r.darker.median),
                                   r.lighter.longest,
                                   r.darker.longest,
                                   r.duplicates,
                                   r.isolated_count};
    std::memcpy(numbers, values, sizeof values);
    std::memcpy(isolated, r.isolated, sizeof r.isolated);
    return SHADEGEN_OK;
}

}  // extern "C"
