// What the browser page needs beyond the library's C interface, in the
// WebAssembly module beside it: the picture shadeview draws, and accessors
// for the fields of the library's structs, so that the page reads no struct
// at a byte offset of its own. Every function marked SHADEGEN_WEB is
// exported to the page (cmake/web.cmake finds them by that mark).
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>

#include "shadegen.h"
#include "shading/shade_table.hpp"
#include "view/picture.hpp"

#define SHADEGEN_WEB

extern "C" {

// The size of each struct the page allocates for a call.
SHADEGEN_WEB int shadegen_web_palette_file_size() { return sizeof(shadegen_palette_file); }
SHADEGEN_WEB int shadegen_web_pcx_info_size() { return sizeof(shadegen_pcx_info); }
SHADEGEN_WEB int shadegen_web_file_info_size() { return sizeof(shadegen_palette_file_info); }
SHADEGEN_WEB int shadegen_web_report_size() { return sizeof(shadegen_palette_report_n); }

// What shadegen_palette_file_read gave.
SHADEGEN_WEB const std::uint8_t* shadegen_web_palette_file_palette(const shadegen_palette_file* p)
{
    return p->palette;
}
SHADEGEN_WEB int shadegen_web_palette_file_colours(const shadegen_palette_file* p) { return p->colours; }
SHADEGEN_WEB int shadegen_web_palette_file_format(const shadegen_palette_file* p) { return p->format; }

// What shadegen_palette_file_describe gave.
SHADEGEN_WEB int shadegen_web_file_info_format(const shadegen_palette_file_info* i) { return i->format; }
SHADEGEN_WEB int shadegen_web_file_info_status(const shadegen_palette_file_info* i) { return i->status; }
SHADEGEN_WEB int shadegen_web_file_info_colours(const shadegen_palette_file_info* i) { return i->colours; }
SHADEGEN_WEB int shadegen_web_file_info_palettes(const shadegen_palette_file_info* i) { return i->palettes; }
SHADEGEN_WEB int shadegen_web_file_info_six_bit(const shadegen_palette_file_info* i) { return i->six_bit; }

// What shadegen_pcx_header gave.
SHADEGEN_WEB int shadegen_web_pcx_width(const shadegen_pcx_info* i) { return static_cast<int>(i->width); }
SHADEGEN_WEB int shadegen_web_pcx_height(const shadegen_pcx_info* i) { return static_cast<int>(i->height); }
SHADEGEN_WEB int shadegen_web_pcx_indexed_8bit(const shadegen_pcx_info* i) { return i->indexed_8bit; }
SHADEGEN_WEB int shadegen_web_pcx_palette_marker(const shadegen_pcx_info* i) { return i->palette_marker; }

// What shadegen_report_n gave: the summary, `lighter` 1 for the lighter
// ramps and 0 for the darker, and each colour.
SHADEGEN_WEB int shadegen_web_report_ends(const shadegen_palette_report_n* r, int lighter)
{
    return lighter != 0 ? r->summary.lighter_ends : r->summary.darker_ends;
}
SHADEGEN_WEB int shadegen_web_report_duplicates(const shadegen_palette_report_n* r) { return r->summary.duplicates; }
SHADEGEN_WEB int shadegen_web_report_isolated(const shadegen_palette_report_n* r) { return r->summary.isolated_count; }
SHADEGEN_WEB int shadegen_web_report_shortest(const shadegen_palette_report_n* r, int lighter)
{
    return (lighter != 0 ? r->summary.lighter : r->summary.darker).shortest;
}
SHADEGEN_WEB double shadegen_web_report_median(const shadegen_palette_report_n* r, int lighter)
{
    return (lighter != 0 ? r->summary.lighter : r->summary.darker).median;
}
SHADEGEN_WEB int shadegen_web_report_longest(const shadegen_palette_report_n* r, int lighter)
{
    return (lighter != 0 ? r->summary.lighter : r->summary.darker).longest;
}
SHADEGEN_WEB int shadegen_web_colour_step(const shadegen_palette_report_n* r, int c, int lighter)
{
    return lighter != 0 ? r->colour[c].lighter : r->colour[c].darker;
}
SHADEGEN_WEB int shadegen_web_colour_ramp(const shadegen_palette_report_n* r, int c, int lighter)
{
    return lighter != 0 ? r->colour[c].lighter_ramp : r->colour[c].darker_ramp;
}
SHADEGEN_WEB int shadegen_web_colour_ends(const shadegen_palette_report_n* r, int c, int lighter)
{
    return lighter != 0 ? r->colour[c].lighter_end : r->colour[c].darker_end;
}
SHADEGEN_WEB int shadegen_web_colour_isolated(const shadegen_palette_report_n* r, int c)
{
    return r->colour[c].isolated;
}
// The first entry of the colour's colour, or -1 when it is the first.
SHADEGEN_WEB int shadegen_web_colour_duplicate_of(const shadegen_palette_report_n* r, int c)
{
    return r->colour[c].duplicate != 0 ? r->colour[c].duplicate_of : -1;
}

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

// The picture of `table` (65,536 bytes) of the first `rows` colours of
// `palette` (768 bytes, 8-bit), with the image `pixels` (width * height
// indices, or null) drawn through it: picture_width * picture_height palette
// indices, row by row, in memory the caller frees with free(); and where
// the table's rows start and how high each is. Null if there is no room.
SHADEGEN_WEB std::uint8_t* shadegen_web_picture(const std::uint8_t* palette, const std::uint8_t* table, int rows,
                                                const std::uint8_t* pixels, int width, int height, int* picture_width,
                                                int* picture_height, int* table_y, int* row_height)
{
    shadegen::eight_bit_palette raw;
    std::memcpy(raw.bytes.data(), palette, raw.bytes.size());
    auto* const copy = new (std::nothrow) shadegen::table_bytes;
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy->data(), table, copy->size());
    const shadegen::view::source_image source{
        width, height,
        std::span<const std::uint8_t>(
            pixels, pixels == nullptr ? 0 : static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    const shadegen::view::picture picture =
        shadegen::view::draw_picture(raw, *copy, pixels == nullptr ? nullptr : &source, rows);
    delete copy;
    auto* out = static_cast<std::uint8_t*>(std::malloc(picture.image.pixels.size()));
    if (out == nullptr)
        return nullptr;
    std::memcpy(out, picture.image.pixels.data(), picture.image.pixels.size());
    *picture_width = picture.image.width;
    *picture_height = picture.image.height;
    *table_y = picture.table_y;
    *row_height = picture.row_height;
    return out;
}

}  // extern "C"
