// What the browser page needs beyond the library's C interface, in the
// WebAssembly module beside it: art read by the same format readers as the
// library's and shadeview's, its colours mapped to a palette, the picture
// shadeview draws, the table files shadetable writes, and accessors for
// the fields of the library's structs, so that the page reads no struct at
// a byte offset of its own. Every function marked SHADEGEN_WEB is exported
// to the page (cmake/web.cmake finds them by that mark).
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "art/art.hpp"
#include "doctor/doctor.hpp"
#include "formats/formats.hpp"
#include "shadegen.h"
#include "shading/shade_table.hpp"
#include "table_files/table_files.hpp"
#include "view/picture.hpp"

#define SHADEGEN_WEB

namespace {

using namespace shadegen;

// An image the page is reading: described, its zlib streams inflated by
// the browser into buffers here, then decoded.
struct web_image {
    std::span<const std::uint8_t> file;  // the page's copy, which it frees after closing this
    formats::image_info info;
    shadegen_status status = SHADEGEN_OK;
    std::vector<std::vector<std::uint8_t>> streams;
    std::vector<art::inflated_stream> inflated;
    std::vector<formats::stream_parts> parts;
    std::vector<std::size_t> part_offsets, part_sizes;  // of the stream last asked for
    art::image decoded;
};

}  // namespace

extern "C" {

// The size of each struct the page allocates for a call.
SHADEGEN_WEB int shadegen_web_palette_file_size() { return sizeof(shadegen_palette_file); }
SHADEGEN_WEB int shadegen_web_file_info_size() { return sizeof(shadegen_palette_file_info); }
SHADEGEN_WEB int shadegen_web_report_size() { return sizeof(shadegen_palette_report_n); }

// What shadegen_palette_file_read gave.
SHADEGEN_WEB const std::uint8_t* shadegen_web_palette_file_palette(const shadegen_palette_file* p)
{
    return p->palette;
}
SHADEGEN_WEB int shadegen_web_palette_file_colours(const shadegen_palette_file* p) { return p->colours; }

// What shadegen_palette_file_describe gave.
SHADEGEN_WEB int shadegen_web_file_info_format(const shadegen_palette_file_info* i) { return i->format; }
SHADEGEN_WEB int shadegen_web_file_info_status(const shadegen_palette_file_info* i) { return i->status; }
SHADEGEN_WEB int shadegen_web_file_info_colours(const shadegen_palette_file_info* i) { return i->colours; }
SHADEGEN_WEB int shadegen_web_file_info_palettes(const shadegen_palette_file_info* i) { return i->palettes; }
SHADEGEN_WEB int shadegen_web_file_info_six_bit(const shadegen_palette_file_info* i) { return i->six_bit; }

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

// A colour in an artist's words: "dark green", "maroon".
SHADEGEN_WEB const char* shadegen_web_colour_name(int red, int green, int blue)
{
    return doctor::colour_name(doctor::oklab_from_srgb(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                                       static_cast<std::uint8_t>(blue)));
}

// A file's format as the page names it: "a GIMP palette".
SHADEGEN_WEB const char* shadegen_web_format_name(int format)
{
    return formats::format_name(static_cast<shadegen_palette_format>(format));
}

// An image: what its header says, then its zlib streams (each in parts of
// the file, to inflate to a given size), then its pixels. Null if there is
// no room; closed with shadegen_web_image_close.
SHADEGEN_WEB web_image* shadegen_web_image_open(const std::uint8_t* file, int size)
{
    auto* image = new (std::nothrow) web_image;
    if (image == nullptr)
        return nullptr;
    image->file = std::span<const std::uint8_t>(file, static_cast<std::size_t>(size));
    image->status = formats::describe_image(image->file, image->info);
    if (image->status == SHADEGEN_OK)
        image->streams.resize(static_cast<std::size_t>(image->info.streams));
    return image;
}
SHADEGEN_WEB void shadegen_web_image_close(web_image* image) { delete image; }
SHADEGEN_WEB int shadegen_web_image_status(const web_image* image) { return image->status; }
SHADEGEN_WEB int shadegen_web_image_width(const web_image* image) { return static_cast<int>(image->info.width); }
SHADEGEN_WEB int shadegen_web_image_height(const web_image* image) { return static_cast<int>(image->info.height); }
// 1 for colours (red, green, blue, alpha a pixel), 0 for palette indices.
SHADEGEN_WEB int shadegen_web_image_colours(const web_image* image)
{
    return image->info.kind == formats::pixel_kind::colours ? 1 : 0;
}
SHADEGEN_WEB int shadegen_web_image_streams(const web_image* image) { return image->info.streams; }

// Stream `stream`: how many parts it has (-1 if it cannot be read), each
// then at an offset of the file with a size; and a buffer of the size it
// inflates to, for the page to fill.
SHADEGEN_WEB int shadegen_web_image_stream_parts(web_image* image, int stream)
{
    formats::stream_parts parts;
    std::size_t inflated = 0;
    if (formats::image_stream(image->file, image->info, stream, parts, inflated) != SHADEGEN_OK)
        return -1;
    image->part_offsets.clear();
    image->part_sizes.clear();
    for (std::span<const std::uint8_t> part; parts.next(part);) {
        image->part_offsets.push_back(static_cast<std::size_t>(part.data() - image->file.data()));
        image->part_sizes.push_back(part.size());
    }
    image->streams[static_cast<std::size_t>(stream)].resize(inflated);
    return static_cast<int>(image->part_offsets.size());
}
SHADEGEN_WEB int shadegen_web_image_part_offset(const web_image* image, int part)
{
    return static_cast<int>(image->part_offsets[static_cast<std::size_t>(part)]);
}
SHADEGEN_WEB int shadegen_web_image_part_size(const web_image* image, int part)
{
    return static_cast<int>(image->part_sizes[static_cast<std::size_t>(part)]);
}
SHADEGEN_WEB std::uint8_t* shadegen_web_image_stream_buffer(web_image* image, int stream)
{
    return image->streams[static_cast<std::size_t>(stream)].data();
}
SHADEGEN_WEB int shadegen_web_image_stream_size(const web_image* image, int stream)
{
    return static_cast<int>(image->streams[static_cast<std::size_t>(stream)].size());
}

// Decodes the image, its streams' buffers filled with `filled` bytes each
// and `statuses` what inflating gave (one int each). The pixels and mask
// (null when no pixel is transparent) are then the image's own.
SHADEGEN_WEB int shadegen_web_image_decode(web_image* image, const int* filled, const int* statuses)
{
    if (image->status != SHADEGEN_OK)
        return image->status;
    image->inflated.clear();
    for (std::size_t k = 0; k < image->streams.size(); ++k)
        image->inflated.push_back(
            {std::span<const std::uint8_t>(image->streams[k]).first(static_cast<std::size_t>(filled[k])),
             static_cast<shadegen_status>(statuses[k])});
    const art::inflated_ahead ahead(image->inflated);
    image->status = art::decode(image->file, ahead.inflater(), image->decoded);
    return image->status;
}
SHADEGEN_WEB const std::uint8_t* shadegen_web_image_pixels(const web_image* image)
{
    return image->decoded.pixels.data();
}
SHADEGEN_WEB const std::uint8_t* shadegen_web_image_mask(const web_image* image)
{
    return image->decoded.mask.empty() ? nullptr : image->decoded.mask.data();
}

// Red, green, blue, alpha `pixels` mapped to the nearest of the first
// `colours` of `palette` (768 bytes, 8-bit): `indices` and `mask` (0 where
// alpha is 0), and how many pixels took a colour not in the palette and how
// many are transparent. 0, or -1 if there is no room.
SHADEGEN_WEB int shadegen_web_map_colours(const std::uint8_t* rgba, int pixels, const std::uint8_t* palette,
                                          int colours, std::uint8_t* indices, std::uint8_t* mask, int* inexact,
                                          int* transparent)
{
    eight_bit_palette p;
    std::memcpy(p.bytes.data(), palette, p.bytes.size());
    const auto count = static_cast<std::size_t>(pixels);
    const art::nearest_colours nearest(p, colours);
    const art::mapping m =
        art::map_colours(std::span<const std::uint8_t>(rgba, 4 * count), nearest,
                         std::span<std::uint8_t>(indices, count), std::span<std::uint8_t>(mask, count));
    *inexact = static_cast<int>(m.inexact);
    *transparent = static_cast<int>(m.transparent);
    return 0;
}

// The distinct colours of red, green, blue, alpha `pixels` but those of
// alpha 0, in the order they first appear: the first 256 into `palette`
// (768 bytes), and how many there are in all.
SHADEGEN_WEB int shadegen_web_swatches(const std::uint8_t* rgba, int pixels, std::uint8_t* palette)
{
    const art::swatches s =
        art::swatch_colours(std::span<const std::uint8_t>(rgba, 4 * static_cast<std::size_t>(pixels)));
    std::memcpy(palette, s.palette.bytes.data(), s.palette.bytes.size());
    return static_cast<int>(s.count);
}

// The picture of `table` (65,536 bytes) of the first `rows` colours of
// `palette` (768 bytes, 8-bit), with the image `pixels` (width * height
// indices, or null; `mask`, or null, 0 where a pixel is transparent) drawn
// through it: picture_width * picture_height palette indices, row by row,
// then as many alpha values (255, or 0 where the picture is transparent),
// in memory the caller frees with free(); where the table's rows start and
// how high each is, and where its centre column is. Null if there is no room.
SHADEGEN_WEB std::uint8_t* shadegen_web_picture(const std::uint8_t* palette, const std::uint8_t* table, int rows,
                                                const std::uint8_t* pixels, const std::uint8_t* mask, int width,
                                                int height, int* picture_width, int* picture_height, int* table_y,
                                                int* row_height, int* centre_x)
{
    shadegen::eight_bit_palette raw;
    std::memcpy(raw.bytes.data(), palette, raw.bytes.size());
    auto* const copy = new (std::nothrow) shadegen::table_bytes;
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy->data(), table, copy->size());
    const std::size_t count =
        pixels == nullptr ? 0 : static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const shadegen::view::source_image source{width, height, std::span<const std::uint8_t>(pixels, count),
                                              std::span<const std::uint8_t>(mask, mask == nullptr ? 0 : count)};
    const shadegen::view::picture picture =
        shadegen::view::draw_picture(raw, *copy, pixels == nullptr ? nullptr : &source, rows);
    delete copy;
    const std::size_t size = picture.image.pixels.size();
    auto* out = static_cast<std::uint8_t*>(std::malloc(2 * size));
    if (out == nullptr)
        return nullptr;
    std::memcpy(out, picture.image.pixels.data(), size);
    if (picture.image.alpha.empty())
        std::memset(out + size, 255, size);
    else
        std::memcpy(out + size, picture.image.alpha.data(), size);
    *picture_width = picture.image.width;
    *picture_height = picture.image.height;
    *table_y = picture.table_y;
    *row_height = picture.row_height;
    *centre_x = picture.column_x(static_cast<int>(shadegen::centre_column));
    return out;
}

// The table files the page offers, as shadetable writes them: how many
// kinds, and each one's --format name and file name.
SHADEGEN_WEB int shadegen_web_table_file_kinds() { return static_cast<int>(table_files::formats().size()); }
SHADEGEN_WEB const char* shadegen_web_table_file_format(int kind)
{
    return table_files::formats()[static_cast<std::size_t>(kind)].name;
}
SHADEGEN_WEB const char* shadegen_web_table_file_name(int kind)
{
    return table_files::formats()[static_cast<std::size_t>(kind)].file_name;
}

// The bytes of table file `kind` of a palette's first `colours`, in memory
// the caller frees with free(), and their count in *size. Null for a
// palette the library refuses or no room.
SHADEGEN_WEB std::uint8_t* shadegen_web_table_file(int kind, const std::uint8_t* palette, int colours, int bits,
                                                   int* size)
{
    auto* const tabled = new (std::nothrow) table_files::tabled_palette;
    if (tabled == nullptr)
        return nullptr;
    std::vector<std::uint8_t> bytes;
    if (table_files::tabulate(palette, colours, bits, *tabled))
        bytes = table_files::file_of(table_files::formats()[static_cast<std::size_t>(kind)].format, *tabled,
                                     table_files::stored_png);
    delete tabled;
    auto* out = bytes.empty() ? nullptr : static_cast<std::uint8_t*>(std::malloc(bytes.size()));
    if (out == nullptr)
        return nullptr;
    std::memcpy(out, bytes.data(), bytes.size());
    *size = static_cast<int>(bytes.size());
    return out;
}

}  // extern "C"
