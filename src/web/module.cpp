// What the browser page needs beyond the library's C interface, in the
// WebAssembly module beside it: the picture shadeview draws, the palette
// report as plain numbers, and accessors for the fields of the library's
// structs, so that the page reads no struct at a byte offset of its own.
// Every function marked SHADEGEN_WEB is exported to the page.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "shadegen.h"
#include "shading/shade_table.hpp"
#include "view/picture.hpp"

#define SHADEGEN_WEB

extern "C" {

// The size of each struct the page allocates for a call.
SHADEGEN_WEB int shadegen_web_palette_file_size() { return sizeof(shadegen_palette_file); }
SHADEGEN_WEB int shadegen_web_pcx_info_size() { return sizeof(shadegen_pcx_info); }

// What shadegen_palette_file_read gave.
SHADEGEN_WEB const std::uint8_t* shadegen_web_palette_file_palette(const shadegen_palette_file* p)
{
    return p->palette;
}
SHADEGEN_WEB int shadegen_web_palette_file_colours(const shadegen_palette_file* p) { return p->colours; }
SHADEGEN_WEB int shadegen_web_palette_file_format(const shadegen_palette_file* p) { return p->format; }

// What shadegen_pcx_header gave.
SHADEGEN_WEB int shadegen_web_pcx_width(const shadegen_pcx_info* i) { return static_cast<int>(i->width); }
SHADEGEN_WEB int shadegen_web_pcx_height(const shadegen_pcx_info* i) { return static_cast<int>(i->height); }
SHADEGEN_WEB int shadegen_web_pcx_indexed_8bit(const shadegen_pcx_info* i) { return i->indexed_8bit; }
SHADEGEN_WEB int shadegen_web_pcx_palette_marker(const shadegen_pcx_info* i) { return i->palette_marker; }

// A palette file's format as the page names it: "a GIMP palette".
SHADEGEN_WEB const char* shadegen_web_format_name(int format)
{
    switch (format) {
    case SHADEGEN_PALETTE_PCX: return "a PCX image";
    case SHADEGEN_PALETTE_RAW: return "a raw palette";
    case SHADEGEN_PALETTE_ACT: return "an Adobe colour table";
    case SHADEGEN_PALETTE_GIMP: return "a GIMP palette";
    case SHADEGEN_PALETTE_JASC: return "a JASC-PAL palette";
    case SHADEGEN_PALETTE_HEX: return "a list of hex colours";
    case SHADEGEN_PALETTE_PAINT_NET: return "a Paint.NET palette";
    case SHADEGEN_PALETTE_RIFF: return "a RIFF palette";
    case SHADEGEN_PALETTE_LUMP: return "a palette lump";
    case SHADEGEN_PALETTE_ASE: return "an Adobe swatch file";
    case SHADEGEN_PALETTE_PNG: return "a PNG image";
    case SHADEGEN_PALETTE_GIF: return "a GIF image";
    case SHADEGEN_PALETTE_BMP: return "a BMP image";
    case SHADEGEN_PALETTE_ASEPRITE: return "an Aseprite image";
    default: return "a palette file";
    }
}

// The picture of `table` (65,536 bytes) in `palette` (768 bytes, 8-bit),
// with the image `pixels` (width * height indices, or null) drawn through
// it: picture_width * picture_height palette indices, row by row, in memory
// the caller frees with free(); null if there is no room for it.
SHADEGEN_WEB std::uint8_t* shadegen_web_picture(const std::uint8_t* palette, const std::uint8_t* table,
                                                const std::uint8_t* pixels, int width, int height, int* picture_width,
                                                int* picture_height)
{
    shadegen::eight_bit_palette raw;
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

// The report on an 8-bit palette, as the numbers the page shows, in this
// order (each pair lighter, then darker).
enum report_number {
    lighter_ends,
    darker_ends,
    lighter_shortest,
    darker_shortest,
    lighter_median_twice,  // twice the median, a whole number
    darker_median_twice,
    lighter_longest,
    darker_longest,
    duplicates,
    isolated_count,
    report_numbers
};

// The report into `numbers` (report_numbers of them, in the order above)
// and 1 in `isolated` for each isolated colour; the status of the report.
SHADEGEN_WEB int shadegen_web_report(const std::uint8_t* palette, std::int32_t* numbers, std::uint8_t* isolated)
{
    shadegen_palette_report r;
    const shadegen_status s = shadegen_report(palette, 8, &r);
    if (s != SHADEGEN_OK)
        return s;
    const std::int32_t values[report_numbers] = {r.lighter_ends,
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

SHADEGEN_WEB int shadegen_web_report_numbers() { return report_numbers; }

}  // extern "C"
