// The library's C interface over the core: checks every argument, then
// works on copies of the inputs, so outputs may overlap them and a call that
// fails leaves its outputs alone.
#include "shadegen.h"

#include <cstddef>
#include <cstring>
#include <span>

#include "doctor/doctor.hpp"
#include "formats/formats.hpp"
#include "formats/pcx.hpp"
#include "palette/palette.hpp"
#include "shading/report.hpp"
#include "shading/shade_table.hpp"

// The structs' layouts are part of libshadegen.so.1's interface, and the
// page reads them through this code compiled to WebAssembly: they must not
// move on any system the library is built for.
static_assert(offsetof(shadegen_pcx_info, height) == 4 && offsetof(shadegen_pcx_info, bits_per_pixel) == 8 &&
              offsetof(shadegen_pcx_info, bytes_per_line) == 10 && offsetof(shadegen_pcx_info, indexed_8bit) == 12 &&
              offsetof(shadegen_pcx_info, palette_marker) == 16 && sizeof(shadegen_pcx_info) == 20);
// The 768 palette bytes come first, then two 4-byte fields with no padding between them: 768 + 4 =
// 772, and 772 + 4 = 776.
static_assert(offsetof(shadegen_palette_file, colours) == 768 && offsetof(shadegen_palette_file, format) == 772 &&
              sizeof(shadegen_palette_file) == 776);
// These offsets fix where the lighter, darker and isolated parts of the summary start. The
// summary's total size of 328 is also the amount the n-colour report sets aside for it.
static_assert(offsetof(shadegen_palette_report, lighter) == 16 && offsetof(shadegen_palette_report, darker) == 40 &&
              offsetof(shadegen_palette_report, isolated_count) == 64 &&
              offsetof(shadegen_palette_report, isolated) == 68 && sizeof(shadegen_palette_report) == 328);
// Each per-colour record is 9 bytes with no padding. The records follow the summary directly: 8 +
// 328 = 336 for the first record, and 336 + 256 × 9 = 2640 for the whole struct.
static_assert(sizeof(shadegen_colour_report) == 9 && offsetof(shadegen_palette_report_n, summary) == 8 &&
              offsetof(shadegen_palette_report_n, colour) == 336 && sizeof(shadegen_palette_report_n) == 2640);
// The fields up to six_bit end at byte 20. An 8-byte size_t is aligned up to 24, while a 4-byte
// size_t, as on 32-bit WebAssembly, follows at 20.
static_assert(offsetof(shadegen_palette_file_info, six_bit) == 16 &&
              offsetof(shadegen_palette_file_info, size) == (sizeof(std::size_t) == 8 ? 24 : 20));

namespace {

using namespace shadegen;

// The first `colours` entries of `palette` as the colours are compared;
// the entries past them are not read.
shadegen_status to_working(const std::uint8_t* palette, int colours, int bits, working_palette& out)
{
    // The count is checked before any palette byte is read. A bad count therefore never reaches
    // the memcpy or the span below.
    if (colours < 1 || colours > static_cast<int>(colour_count))
        return SHADEGEN_ERR_COLOURS;
    // Only the first 3 × n bytes are copied. The rest of raw stays zero from its initialiser, so
    // entries past the count come out black.
    const auto n = static_cast<std::size_t>(colours);
    if (bits == 8) {
        eight_bit_palette raw;
        std::memcpy(raw.bytes.data(), palette, 3 * n);
        // Each byte is shifted right by 2 into the working range, so 255 becomes 63.
        out = working_palette::from_file(raw, n);
        return SHADEGEN_OK;
    }
    // The span claims all 768 bytes, but from_six_bit reads only the first 3 × n. It returns
    // false, giving SHADEGEN_ERR_RANGE, if any of them is over 63.
    if (bits == 6)
        return working_palette::from_six_bit(std::span<const std::uint8_t, palette_size>(palette, palette_size), out, n)
                   ? SHADEGEN_OK
                   : SHADEGEN_ERR_RANGE;
    // Any bits value other than 6 or 8 is refused. This happens after the count check, so a call
    // with both a bad count and bad bits reports SHADEGEN_ERR_COLOURS.
    return SHADEGEN_ERR_BITS;
}

// A null file with size 0 becomes an empty span. The callers refuse a null pointer only when size
// is nonzero, so an empty input reaches the readers as zero bytes.
std::span<const std::uint8_t> bytes(const std::uint8_t* file, std::size_t size)
{
    return size == 0 ? std::span<const std::uint8_t>() : std::span<const std::uint8_t>(file, size);
}

}  // namespace

extern "C" {

// The table is written only after to_working has copied the palette into p. Because of that, the
// table may overlap the palette, and a failed check leaves the table untouched.
shadegen_status shadegen_table_n(const uint8_t palette[768], int colours, int bits, uint8_t table[65536])
{
    if (palette == nullptr || table == nullptr)
        return SHADEGEN_ERR_NULL;
    working_palette p;
    if (const shadegen_status s = to_working(palette, colours, bits, p); s != SHADEGEN_OK)
        return s;
    generate_shade_table_n(p, static_cast<std::size_t>(colours),
                           std::span<std::uint8_t, table_size>(table, table_size));
    return SHADEGEN_OK;
}

// This is the same as the _n form with all 256 colours.
shadegen_status shadegen_table(const uint8_t palette[768], int bits, uint8_t table[65536])
{
    return shadegen_table_n(palette, static_cast<int>(colour_count), bits, table);
}

shadegen_status shadegen_step_maps_n(const uint8_t palette[768], int colours, int bits, uint8_t lighter[256],
                                     uint8_t darker[256])
{
    if (palette == nullptr || lighter == nullptr || darker == nullptr)
        return SHADEGEN_ERR_NULL;
    // Both maps are written, so one array passed as both would get the darker map on top of the
    // lighter one. Such a call is refused.
    if (lighter == darker)
        return SHADEGEN_ERR_SAME_ARRAY;
    working_palette p;
    if (const shadegen_status s = to_working(palette, colours, bits, p); s != SHADEGEN_OK)
        return s;
    step_map l, d;
    build_step_maps_n(p, static_cast<std::size_t>(colours), l, d);
    // The maps are built into locals and copied out only after the palette has been fully read.
    // This keeps them correct even if lighter or darker overlaps the input palette.
    std::memcpy(lighter, l.data(), colour_count);
    std::memcpy(darker, d.data(), colour_count);
    return SHADEGEN_OK;
}

shadegen_status shadegen_step_maps(const uint8_t palette[768], int bits, uint8_t lighter[256], uint8_t darker[256])
{
    return shadegen_step_maps_n(palette, static_cast<int>(colour_count), bits, lighter, darker);
}

shadegen_status shadegen_pcx_palette(const uint8_t* file, size_t size, uint8_t palette[768])
{
    if (palette == nullptr || (file == nullptr && size != 0))
        return SHADEGEN_ERR_NULL;
    eight_bit_palette raw;
    // Only the length is checked: the last 768 bytes are taken whatever the PCX header says, and
    // anything shorter gives SHADEGEN_ERR_NO_PALETTE.
    if (!trailing_palette(bytes(file, size), raw))
        return SHADEGEN_ERR_NO_PALETTE;
    // The palette goes through raw, so the output array may be part of the file buffer itself.
    std::memcpy(palette, raw.bytes.data(), palette_size);
    return SHADEGEN_OK;
}

shadegen_status shadegen_pcx_header(const uint8_t* file, size_t size, shadegen_pcx_info* info)
{
    if (info == nullptr || (file == nullptr && size != 0))
        return SHADEGEN_ERR_NULL;
    // The header is decoded into a local first. *info is assigned only on success, converting the
    // two flags to 0 or 1.
    pcx_header h;
    if (const shadegen_status s = read_pcx_header(bytes(file, size), h); s != SHADEGEN_OK)
        return s;
    *info = {h.width,
             h.height,
             h.bits_per_pixel,
             h.planes,
             h.bytes_per_line,
             h.indexed_8bit() ? 1 : 0,
             h.palette_marker ? 1 : 0};
    return SHADEGEN_OK;
}

shadegen_status shadegen_pcx_decode(const uint8_t* file, size_t size, uint8_t* pixels, size_t pixels_size)
{
    if (pixels == nullptr || (file == nullptr && size != 0))
        return SHADEGEN_ERR_NULL;
    const std::span<const std::uint8_t> in = bytes(file, size);
    pcx_header h;
    // The header is parsed again here rather than taken from the caller. decode_pcx_image then
    // writes into pixels, and its status is returned as it stands.
    if (const shadegen_status s = read_pcx_header(in, h); s != SHADEGEN_OK)
        return s;
    return decode_pcx_image(in, h, std::span<std::uint8_t>(pixels, pixels_size));
}

// The index chooses which palette to read from a file that holds several. An index that does not
// exist fails with SHADEGEN_ERR_NO_SUCH_PALETTE.
shadegen_status shadegen_palette_file_read_nth(const uint8_t* file, size_t size, int index, shadegen_palette_file* out)
{
    if (out == nullptr || (file == nullptr && size != 0))
        return SHADEGEN_ERR_NULL;
    palette_file p;
    // The file is read into the local p, and out is copied from it only on success.
    if (const shadegen_status s = read_palette_file(bytes(file, size), index, p); s != SHADEGEN_OK)
        return s;
    std::memcpy(out->palette, p.palette.bytes.data(), palette_size);
    out->colours = p.colours;
    out->format = p.format;
    return SHADEGEN_OK;
}

shadegen_status shadegen_palette_file_read(const uint8_t* file, size_t size, shadegen_palette_file* out)
{
    return shadegen_palette_file_read_nth(file, size, 0, out);
}

shadegen_status shadegen_palette_file_describe(const uint8_t* file, size_t size, shadegen_palette_file_info* info)
{
    if (info == nullptr)
        return SHADEGEN_ERR_NULL;
    *info = {};  // zero, whatever follows: a caller that reads it after an error reads no leftovers
    // This null check comes after the zeroing, so even this failure leaves *info cleared.
    if (file == nullptr && size != 0)
        return SHADEGEN_ERR_NULL;
    palette_file ignored;
    palette_file_facts facts;
    // Only a file in no known format ends the call with an error. Any other reader failure still
    // returns OK, with the reader's status in info.status. For example, a RIFF palette whose count
    // is 300 returns OK with status SHADEGEN_ERR_TOO_MANY_COLOURS and colours 300.
    if (read_palette_file(bytes(file, size), 0, ignored, &facts) == SHADEGEN_ERR_PALETTE_FORMAT)
        return SHADEGEN_ERR_PALETTE_FORMAT;  // in none of the formats: nothing to describe
    *info = {facts.format, facts.status, facts.colours, facts.palettes, facts.six_bit ? 1 : 0, size};
    return SHADEGEN_OK;
}

shadegen_status shadegen_report(const uint8_t palette[768], int bits, shadegen_palette_report* report)
{
    if (report == nullptr)
        return SHADEGEN_ERR_NULL;
    // The full report is built into a local, and only its summary is copied out on success. A null
    // palette is caught by shadegen_report_n.
    shadegen_palette_report_n all;
    const shadegen_status s = shadegen_report_n(palette, static_cast<int>(colour_count), bits, &all);
    if (s == SHADEGEN_OK)
        *report = all.summary;
    return s;
}

shadegen_status shadegen_report_n(const uint8_t palette[768], int colours, int bits, shadegen_palette_report_n* report)
{
    if (palette == nullptr || report == nullptr)
        return SHADEGEN_ERR_NULL;
    working_palette p;
    if (const shadegen_status s = to_working(palette, colours, bits, p); s != SHADEGEN_OK)
        return s;
    step_map l, d;
    // The report is built from the same step maps that shadegen_step_maps_n returns for this
    // palette.
    build_step_maps_n(p, static_cast<std::size_t>(colours), l, d);
    make_report_n(p, static_cast<std::size_t>(colours), l, d, *report);
    return SHADEGEN_OK;
}

shadegen_status shadegen_hue_jumps_n(const uint8_t palette[768], int colours, int bits, uint8_t lighter_jump[256],
                                     uint8_t darker_jump[256])
{
    if (palette == nullptr || lighter_jump == nullptr || darker_jump == nullptr)
        return SHADEGEN_ERR_NULL;
    if (lighter_jump == darker_jump)
        return SHADEGEN_ERR_SAME_ARRAY;
    working_palette checked;
    // The conversion result is not used further. It only applies the count, bits and 6-bit range
    // checks before doctor::examine reads the caller's bytes directly.
    if (const shadegen_status s = to_working(palette, colours, bits, checked); s != SHADEGEN_OK)
        return s;
    step_map lighter, darker;
    doctor::find_hue_jumps(doctor::examine(palette, static_cast<std::size_t>(colours), bits), lighter, darker);
    std::memcpy(lighter_jump, lighter.data(), colour_count);
    std::memcpy(darker_jump, darker.data(), colour_count);
    return SHADEGEN_OK;
}

shadegen_status shadegen_mend_n(const uint8_t palette[768], int colours, int bits, uint8_t mended[768],
                                int* mended_colours)
{
    if (palette == nullptr || mended == nullptr || mended_colours == nullptr)
        return SHADEGEN_ERR_NULL;
    working_palette checked;
    if (const shadegen_status s = to_working(palette, colours, bits, checked); s != SHADEGEN_OK)
        return s;
    // doctor::mend writes into this local 768-byte buffer, which is then copied out whole. mended
    // may therefore be the same array as palette.
    std::uint8_t out[palette_size];
    const std::size_t count = doctor::mend(palette, static_cast<std::size_t>(colours), bits, out);
    std::memcpy(mended, out, palette_size);
    *mended_colours = static_cast<int>(count);
    return SHADEGEN_OK;
}

const char* shadegen_status_message(shadegen_status status)
{
    // Every named status has its own case. A value that matches none of them falls through to the
    // "unknown status" text below.
    switch (status) {
    case SHADEGEN_OK: return "success";
    case SHADEGEN_ERR_NULL: return "a required pointer is null";
    case SHADEGEN_ERR_BITS: return "bits per component must be 6 or 8";
    case SHADEGEN_ERR_RANGE: return "a 6-bit palette component is over 63";
    case SHADEGEN_ERR_NO_PALETTE: return "fewer than 768 bytes: no palette at the end";
    case SHADEGEN_ERR_NOT_PCX: return "not a PCX file";
    case SHADEGEN_ERR_PCX_ENCODING: return "PCX encoding other than run-length";
    case SHADEGEN_ERR_PCX_DIMENSIONS: return "PCX header gives impossible bounds or line length";
    case SHADEGEN_ERR_PCX_TOO_LARGE: return "PCX image larger than 32,767 pixels a side or 16,777,216 pixels";
    case SHADEGEN_ERR_PCX_TRUNCATED: return "PCX image data ends early";
    case SHADEGEN_ERR_PCX_KIND: return "PCX image is not 8-bit single-plane";
    case SHADEGEN_ERR_BUFFER_SIZE: return "output buffer size does not match";
    case SHADEGEN_ERR_PALETTE_FORMAT:
        return "not a palette file: neither a palette (GIMP, JASC-PAL, Paint.NET, hex list, Adobe colour table or "
               "swatches, RIFF, raw), nor an image with one (PNG, GIF, BMP, PCX, Aseprite)";
    case SHADEGEN_ERR_TOO_MANY_COLOURS: return "the palette file has more than 256 colours";
    case SHADEGEN_ERR_PALETTE_ENTRY: return "a colour or field in the palette file is malformed or out of range";
    case SHADEGEN_ERR_PALETTE_EMPTY: return "the palette file has no colours";
    case SHADEGEN_ERR_COLOURS: return "the number of colours must be 1 to 256";
    case SHADEGEN_ERR_SAME_ARRAY: return "the lighter and darker step maps must be different arrays";
    case SHADEGEN_ERR_NO_COLOUR_TABLE: return "the image has no palette: its pixels are colours, not palette indices";
    case SHADEGEN_ERR_COLOUR_MODEL: return "the swatches are CMYK or LAB colours, which have no one RGB value";
    case SHADEGEN_ERR_PALETTE_TRUNCATED: return "the file ends before its palette does";
    case SHADEGEN_ERR_NO_SUCH_PALETTE: return "the file holds fewer palettes than the one asked for";
    case SHADEGEN_ERR_IMAGE_TOO_LARGE: return "the image is larger than 32,767 pixels a side or 16,777,216 pixels";
    case SHADEGEN_ERR_IMAGE_DIMENSIONS: return "the image has no pixels, or bounds its format does not allow";
    case SHADEGEN_ERR_IMAGE_TRUNCATED: return "the image's pixel data ends early";
    case SHADEGEN_ERR_IMAGE_DAMAGED: return "the image's pixel data is damaged";
    case SHADEGEN_ERR_IMAGE_TOO_MUCH_DATA: return "the image's compressed pixel data holds more than the image";
    case SHADEGEN_ERR_IMAGE_KIND:
        return "the image is of a kind whose pixels are not read here (only indexed Aseprite sprites are drawn, "
               "and PNG, GIF, BMP and PCX images of 1 to 8 bits a pixel)";
    case SHADEGEN_ERR_NOT_IMAGE: return "the file is not an image: it has no pixels";
    }
    return "unknown status";
}

unsigned shadegen_version(void) { return SHADEGEN_VERSION; }

const char* shadegen_version_string(void) { return SHADEGEN_VERSION_STRING; }

}  // extern "C"
