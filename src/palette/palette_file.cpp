// Which palette format a file is, by its contents alone, strictest
// signature first:
//
//   1. a signature at its start: PNG, GIF, RIFF PAL, ASE, Aseprite, BMP,
//      then PCX, whose signature is a whole header of known values;
//   2. text (no control characters but tabs and line ends), by its first
//      lines: GIMP and JASC-PAL by their header lines, then Paint.NET, hex
//      lists and headerless GIMP by the shape of their first colour line;
//   3. anything else but lines of text, by its size: an Adobe colour table
//      (772 bytes), a raw palette (3 n bytes), a palette lump (k * 768).
//
// Lines of text are never taken by their size: 96 lines of "#RRGGBB" are
// 768 bytes, and a hex list, not a raw palette of character codes.
#include "palette/palette_file.hpp"

#include "palette/palette_formats/formats.hpp"

namespace shadegen {
namespace {

using namespace palette_formats;

struct signature {
    bool (*matches)(const bytes&);
    shadegen_palette_format format;
    reading (*read)(const bytes&);
};

constexpr signature signatures[] = {
    {is_png, SHADEGEN_PALETTE_PNG, read_png},
    {is_gif, SHADEGEN_PALETTE_GIF, read_gif},
    {is_riff_palette, SHADEGEN_PALETTE_RIFF, read_riff_palette},
    {is_swatch_exchange, SHADEGEN_PALETTE_ASE, read_swatch_exchange},
    {is_aseprite, SHADEGEN_PALETTE_ASEPRITE, read_aseprite},
    {is_bmp, SHADEGEN_PALETTE_BMP, read_bmp},
    {is_pcx, SHADEGEN_PALETTE_PCX, read_pcx},
};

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

shadegen_status read_palette_file(std::span<const std::uint8_t> file, int index, palette_file& out,
                                  palette_file_facts* facts)
{
    const bytes in(file);
    shadegen_palette_format format = SHADEGEN_PALETTE_RAW;
    reading r;
    bool found = false;
    for (const signature& s : signatures)
        if (s.matches(in)) {
            format = s.format;
            r = s.read(in);
            found = true;
            break;
        }
    if (!found && is_text(file)) {
        if (text_format(file, format)) {
            r = read_text(file, format);
            found = true;
        } else if (has_lines(file)) {
            return SHADEGEN_ERR_PALETTE_FORMAT;  // lines of text, but of no palette
        }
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
