/*
 * Reads a file into a file_view: its palette (6-bit values widened), its colour count, and either
 * a decoded indexed picture or the reason none is drawn. A file of no known palette format, or a
 * PCX whose palette cannot be read, falls back to its last 768 bytes as the palette. out.what is
 * set as soon as the format is recognised, even if an error is returned afterwards; the rest of
 * out is set only on success.
 */
#include "view/file_view.hpp"

#include "formats/formats.hpp"
#include "formats/reading.hpp"

namespace shadegen::view {
namespace {

constexpr std::uint8_t pcx_manufacturer = 10;
constexpr std::uint8_t pcx_palette_marker = 12;

bool looks_like_pcx(std::span<const std::uint8_t> file) { return !file.empty() && file[0] == pcx_manufacturer; }

// An image whose pixels are of a kind not pictured: only the table is.
bool table_alone(shadegen_status s)
{
    return s == SHADEGEN_ERR_IMAGE_KIND || s == SHADEGEN_ERR_PCX_KIND || s == SHADEGEN_ERR_IMAGE_TOO_LARGE ||
           s == SHADEGEN_ERR_PCX_TOO_LARGE || s == SHADEGEN_ERR_NO_COLOUR_TABLE;
}

}  // namespace

shadegen_status read_file_view(std::span<const std::uint8_t> file, const formats::inflater& inflate, file_view& out)
{
    palette_file read;
    palette_file_facts facts;
    const shadegen_status status = read_palette_file(file, 0, read, &facts);
    const bool recognised = status != SHADEGEN_ERR_PALETTE_FORMAT;
    // An unrecognised file still counts as PCX when its first byte is the PCX manufacturer value.
    const bool pcx = recognised ? facts.format == SHADEGEN_PALETTE_PCX : looks_like_pcx(file);
    file_view v;
    if (recognised)
        v.what = out.what = formats::format_name(facts.format);
    if (status == SHADEGEN_OK) {
        v.palette = read.palette;
        v.colours = read.colours;
        if (facts.six_bit) {
            v.bits = 6;
            for (std::uint8_t& c : v.palette.bytes)
                c = formats::widen_six_bit(c);
        }
        v.tail = pcx && read.colours == static_cast<int>(colour_count);
    } else if (pcx || !recognised) {
        // As shadegen takes any file: its last 768 bytes, and no picture.
        if (!trailing_palette(file, v.palette))
            return SHADEGEN_ERR_NO_PALETTE;
        v.tail = true;
        v.not_drawn = !pcx         ? "it is not an image"
                      : recognised ? shadegen_status_message(status)
                                   : "its header is of no kind of PCX image that is read";
    } else {
        return status;  // a palette file or image whose palette cannot be used
    }
    // Checked only for a trailing palette of a PCX file longer than the palette: the byte just
    // before the last 768 must be the palette marker.
    v.missing_marker =
        v.tail && pcx && file.size() > palette_size && file[file.size() - palette_size - 1] != pcx_palette_marker;

    if (v.not_drawn.empty() && !formats::is_image_format(facts.format)) {
        v.not_drawn = "it is " + v.what + ", with no image";
    } else if (v.not_drawn.empty()) {
        const shadegen_status decoded = art::decode(file, inflate, v.art);
        if (decoded == SHADEGEN_OK)
            v.drawn = true;
        else if (table_alone(decoded))
            v.not_drawn = shadegen_status_message(decoded);
        else
            return decoded;
        // A decoded image whose pixels are not palette indices cannot show the table's shading, so
        // the view describes it instead of drawing it.
        if (v.drawn && v.art.info.kind != formats::pixel_kind::indices) {
            v.drawn = false;
            v.not_drawn = "its pixels are colours, not palette indices";
        }
    }
    out = std::move(v);
    return SHADEGEN_OK;
}

}  // namespace shadegen::view
