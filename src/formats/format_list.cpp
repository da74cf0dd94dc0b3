// The formats, in one table, and how a file is told to be one of them, by
// its contents alone, strictest signature first:
//
//   1. a signature at its start: PNG, GIF, RIFF PAL, ASE, Aseprite, BMP,
//      then PCX, whose signature is a whole header of known values;
//   2. text (no control characters but tabs and line ends; a line end, or
//      UTF-8 throughout), by its first lines: GIMP and JASC-PAL by their
//      header lines, then Paint.NET, hex lists and headerless GIMP by the
//      shape of their first colour line;
//   3. anything else but text, by its size: an Adobe colour table (772
//      bytes), a raw palette (3 n bytes), a palette lump (k * 768).
//
// Text is never taken by its size: 96 lines of "#RRGGBB" are 768 bytes, and
// a hex list, not a raw palette of character codes; 48 letters on one line
// are not 16 colours.
#include "formats/formats.hpp"

#include "formats/reading.hpp"

namespace shadegen {
namespace formats {
namespace {

// A format: its name, and for those told by a signature, its functions.
// Images describe and decode their pixels; those that keep them in zlib
// streams give the streams, for a caller that inflates ahead.
struct format_entry {
    shadegen_palette_format format;
    const char* name;
    bool (*recognise)(const bytes&);
    reading (*read_palette)(const bytes&);
    shadegen_status (*describe)(const bytes&, image_info&);
    shadegen_status (*decode)(const bytes&, const image_info&, const inflater&, const image_buffers&);
    shadegen_status (*stream)(const bytes&, int, stream_parts&, std::size_t&);
};

// Signatures first, in the order they are tried; then the formats told by
// text and by size.
constexpr format_entry format_list[] = {
    {SHADEGEN_PALETTE_PNG, "a PNG image", is_png, read_png_palette, describe_png, decode_png, png_stream},
    {SHADEGEN_PALETTE_GIF, "a GIF image", is_gif, read_gif_palette, describe_gif, decode_gif, nullptr},
    {SHADEGEN_PALETTE_RIFF, "a RIFF palette", is_riff_palette, read_riff_palette, nullptr, nullptr, nullptr},
    {SHADEGEN_PALETTE_ASE, "an Adobe swatch file", is_swatch_exchange, read_swatch_exchange, nullptr, nullptr, nullptr},
    {SHADEGEN_PALETTE_ASEPRITE, "an Aseprite image", is_aseprite, read_aseprite_palette, describe_aseprite,
     decode_aseprite, aseprite_stream},
    {SHADEGEN_PALETTE_BMP, "a BMP image", is_bmp, read_bmp_palette, describe_bmp, decode_bmp, nullptr},
    {SHADEGEN_PALETTE_PCX, "a PCX image", is_pcx, read_pcx_palette, describe_pcx, decode_pcx, nullptr},
    {SHADEGEN_PALETTE_GIMP, "a GIMP palette", nullptr, nullptr, nullptr, nullptr, nullptr},
    {SHADEGEN_PALETTE_JASC, "a JASC-PAL palette", nullptr, nullptr, nullptr, nullptr, nullptr},
    {SHADEGEN_PALETTE_PAINT_NET, "a Paint.NET palette", nullptr, nullptr, nullptr, nullptr, nullptr},
    {SHADEGEN_PALETTE_HEX, "a list of hex colours", nullptr, nullptr, nullptr, nullptr, nullptr},
    {SHADEGEN_PALETTE_ACT, "an Adobe colour table", nullptr, nullptr, nullptr, nullptr, nullptr},
    {SHADEGEN_PALETTE_RAW, "a raw palette", nullptr, nullptr, nullptr, nullptr, nullptr},
    {SHADEGEN_PALETTE_LUMP, "a palette lump", nullptr, nullptr, nullptr, nullptr, nullptr},
};

const format_entry* entry_of(shadegen_palette_format format)
{
    for (const format_entry& f : format_list)
        if (f.format == format)
            return &f;
    return nullptr;
}

// The format whose signature `file` starts with, if any.
const format_entry* signature_of(const bytes& file)
{
    for (const format_entry& f : format_list)
        if (f.recognise != nullptr && f.recognise(file))
            return &f;
    return nullptr;
}

// A raw palette or lump whose every component is 0 to 63, and not all 0:
// as a VGA palette of 6 bits a component is stored.
bool looks_six_bit(const palette_file& p)
{
    std::uint8_t all = 0;
    for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(p.colours); ++i)
        all |= p.palette.bytes[i];
    return all != 0 && all <= max_component;
}

}  // namespace

const char* format_name(shadegen_palette_format format)
{
    const format_entry* f = entry_of(format);
    return f != nullptr ? f->name : "a palette file";
}

bool is_image_format(shadegen_palette_format format)
{
    const format_entry* f = entry_of(format);
    return f != nullptr && f->describe != nullptr;
}

reading read_colour_table(const bytes& file, shadegen_palette_format format, std::size_t at, int count,
                          std::size_t stride, bool bgr)
{
    if (!file.has(at, stride * static_cast<std::size_t>(count)))
        return failed(SHADEGEN_ERR_PALETTE_TRUNCATED, count);
    palette_builder built(format);
    for (int i = 0; i < count; ++i) {
        const std::size_t e = at + stride * static_cast<std::size_t>(i);
        if (bgr)
            built.add(file.u8(e + 2), file.u8(e + 1), file.u8(e));
        else
            built.add(file.u8(e), file.u8(e + 1), file.u8(e + 2));
    }
    return finish(built);
}

shadegen_status describe_image(std::span<const std::uint8_t> file, image_info& info)
{
    const bytes in(file);
    const format_entry* f = signature_of(in);
    if (f == nullptr || f->describe == nullptr)
        return SHADEGEN_ERR_NOT_IMAGE;
    image_info described;
    described.format = f->format;
    const shadegen_status s = f->describe(in, described);
    if (s == SHADEGEN_OK)
        info = described;
    return s;
}

shadegen_status decode_image(std::span<const std::uint8_t> file, const image_info& info, const inflater& inflate,
                             const image_buffers& out)
{
    // The description is made again rather than trusted, and the buffers
    // are held to it.
    image_info described;
    if (const shadegen_status s = describe_image(file, described); s != SHADEGEN_OK)
        return s;
    if (described.format != info.format || described.width != info.width || described.height != info.height ||
        described.kind != info.kind || out.pixels.size() != described.pixel_bytes() ||
        out.mask.size() != (described.transparency ? described.pixel_count() : 0) ||
        out.scratch.size() < described.scratch)
        return SHADEGEN_ERR_BUFFER_SIZE;
    const bytes in(file);
    return entry_of(described.format)->decode(in, described, inflate, out);
}

shadegen_status image_stream(std::span<const std::uint8_t> file, const image_info& info, int stream,
                             stream_parts& parts, std::size_t& inflated)
{
    const format_entry* f = entry_of(info.format);
    if (f == nullptr || f->stream == nullptr || stream < 0 || stream >= info.streams)
        return SHADEGEN_ERR_BUFFER_SIZE;
    return f->stream(bytes(file), stream, parts, inflated);
}

}  // namespace formats

shadegen_status read_palette_file(std::span<const std::uint8_t> file, int index, palette_file& out,
                                  palette_file_facts* facts)
{
    using namespace formats;
    const bytes in(file);
    shadegen_palette_format format = SHADEGEN_PALETTE_RAW;
    reading r;
    bool found = false;
    if (const format_entry* f = signature_of(in); f != nullptr) {
        format = f->format;
        r = f->read_palette(in);
        found = true;
    }
    if (!found && is_text(file)) {
        if (!text_format(file, format))
            return SHADEGEN_ERR_PALETTE_FORMAT;  // text, but of no palette: never taken by its size
        r = read_text(file, format);
        found = true;
    }
    if (!found) {
        if (!sized_format(file.size(), format))
            return SHADEGEN_ERR_PALETTE_FORMAT;
        r = read_sized(in, format, index);
    } else if (index != 0 && r.status == SHADEGEN_OK) {
        r.status = SHADEGEN_ERR_NO_SUCH_PALETTE;
    }

    if (facts != nullptr) {
        facts->format = format;
        facts->status = r.status;
        facts->colours = r.colours;
        facts->palettes = r.palettes;
        facts->six_bit = r.status == SHADEGEN_OK &&
                         (format == SHADEGEN_PALETTE_RAW || format == SHADEGEN_PALETTE_LUMP) &&
                         looks_six_bit(r.palette);
    }
    if (r.status == SHADEGEN_OK)
        out = r.palette;
    return r.status;
}

}  // namespace shadegen
