// The library's C interface over the core: checks every argument, then
// works on copies of the inputs, so outputs may overlap them and a call that
// fails leaves its outputs alone.
#include "shadegen.h"

#include <cstddef>
#include <cstring>
#include <span>

#include "palette/palette.hpp"
#include "palette/palette_file.hpp"
#include "pcx/pcx_image.hpp"
#include "shading/report.hpp"
#include "shading/shade_table.hpp"

// The structs' layouts are part of libshadegen.so.1's interface, and the
// page reads them through this code compiled to WebAssembly: they must not
// move on any system the library is built for.
static_assert(offsetof(shadegen_pcx_info, height) == 4 && offsetof(shadegen_pcx_info, bits_per_pixel) == 8 &&
              offsetof(shadegen_pcx_info, bytes_per_line) == 10 && offsetof(shadegen_pcx_info, indexed_8bit) == 12 &&
              offsetof(shadegen_pcx_info, palette_marker) == 16 && sizeof(shadegen_pcx_info) == 20);
static_assert(offsetof(shadegen_palette_file, colours) == 768 && offsetof(shadegen_palette_file, format) == 772 &&
              sizeof(shadegen_palette_file) == 776);
static_assert(offsetof(shadegen_palette_report, lighter) == 16 && offsetof(shadegen_palette_report, darker) == 40 &&
              offsetof(shadegen_palette_report, isolated_count) == 64 &&
              offsetof(shadegen_palette_report, isolated) == 68 && sizeof(shadegen_palette_report) == 328);

namespace {

using namespace shadegen;

shadegen_status to_working(const std::uint8_t* palette, int bits, working_palette& out)
{
    if (bits == 8) {
        eight_bit_palette raw;
        std::memcpy(raw.bytes.data(), palette, palette_size);
        out = working_palette::from_file(raw);
        return SHADEGEN_OK;
    }
    if (bits == 6)
        return working_palette::from_six_bit(std::span<const std::uint8_t, palette_size>(palette, palette_size), out)
                   ? SHADEGEN_OK
                   : SHADEGEN_ERR_RANGE;
    return SHADEGEN_ERR_BITS;
}

std::span<const std::uint8_t> bytes(const std::uint8_t* file, std::size_t size)
{
    return size == 0 ? std::span<const std::uint8_t>() : std::span<const std::uint8_t>(file, size);
}

}  // namespace

extern "C" {

shadegen_status shadegen_table(const uint8_t palette[768], int bits, uint8_t table[65536])
{
    if (palette == nullptr || table == nullptr)
        return SHADEGEN_ERR_NULL;
    working_palette p;
    if (const shadegen_status s = to_working(palette, bits, p); s != SHADEGEN_OK)
        return s;
    generate_shade_table(p, std::span<std::uint8_t, table_size>(table, table_size));
    return SHADEGEN_OK;
}

shadegen_status shadegen_step_maps(const uint8_t palette[768], int bits, uint8_t lighter[256], uint8_t darker[256])
{
    if (palette == nullptr || lighter == nullptr || darker == nullptr)
        return SHADEGEN_ERR_NULL;
    working_palette p;
    if (const shadegen_status s = to_working(palette, bits, p); s != SHADEGEN_OK)
        return s;
    step_map l, d;
    build_step_maps(p, l, d);
    std::memcpy(lighter, l.data(), colour_count);
    std::memcpy(darker, d.data(), colour_count);
    return SHADEGEN_OK;
}

shadegen_status shadegen_pcx_palette(const uint8_t* file, size_t size, uint8_t palette[768])
{
    if (palette == nullptr || (file == nullptr && size != 0))
        return SHADEGEN_ERR_NULL;
    eight_bit_palette raw;
    if (!trailing_palette(bytes(file, size), raw))
        return SHADEGEN_ERR_NO_PALETTE;
    std::memcpy(palette, raw.bytes.data(), palette_size);
    return SHADEGEN_OK;
}

shadegen_status shadegen_pcx_header(const uint8_t* file, size_t size, shadegen_pcx_info* info)
{
    if (info == nullptr || (file == nullptr && size != 0))
        return SHADEGEN_ERR_NULL;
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
    if (const shadegen_status s = read_pcx_header(in, h); s != SHADEGEN_OK)
        return s;
    return decode_pcx_image(in, h, std::span<std::uint8_t>(pixels, pixels_size));
}

shadegen_status shadegen_palette_file_read(const uint8_t* file, size_t size, shadegen_palette_file* out)
{
    if (out == nullptr || (file == nullptr && size != 0))
        return SHADEGEN_ERR_NULL;
    palette_file p;
    if (const shadegen_status s = read_palette_file(bytes(file, size), p); s != SHADEGEN_OK)
        return s;
    std::memcpy(out->palette, p.palette.bytes.data(), palette_size);
    out->colours = p.colours;
    out->format = p.format;
    return SHADEGEN_OK;
}

shadegen_status shadegen_report(const uint8_t palette[768], int bits, shadegen_palette_report* report)
{
    if (palette == nullptr || report == nullptr)
        return SHADEGEN_ERR_NULL;
    working_palette p;
    if (const shadegen_status s = to_working(palette, bits, p); s != SHADEGEN_OK)
        return s;
    step_map l, d;
    build_step_maps(p, l, d);
    *report = make_report(p, l, d);
    return SHADEGEN_OK;
}

const char* shadegen_status_message(shadegen_status status)
{
    switch (status) {
    case SHADEGEN_OK: return "success";
    case SHADEGEN_ERR_NULL: return "a required pointer is null";
    case SHADEGEN_ERR_BITS: return "bits per component must be 6 or 8";
    case SHADEGEN_ERR_RANGE: return "a 6-bit palette component is over 63";
    case SHADEGEN_ERR_NO_PALETTE: return "fewer than 768 bytes: no palette at the end";
    case SHADEGEN_ERR_NOT_PCX: return "not a PCX file";
    case SHADEGEN_ERR_PCX_ENCODING: return "PCX encoding other than run-length";
    case SHADEGEN_ERR_PCX_DIMENSIONS: return "PCX header gives impossible bounds or line length";
    case SHADEGEN_ERR_PCX_TOO_LARGE: return "PCX image larger than 8192 x 8192 or 16,777,216 pixels";
    case SHADEGEN_ERR_PCX_TRUNCATED: return "PCX image data ends early";
    case SHADEGEN_ERR_PCX_KIND: return "PCX image is not 8-bit single-plane";
    case SHADEGEN_ERR_BUFFER_SIZE: return "output buffer size does not match";
    case SHADEGEN_ERR_PALETTE_FORMAT:
        return "not a palette file: neither a PCX image, a 768-byte palette, an Adobe colour table, a GIMP or "
               "JASC-PAL palette nor a list of hex colours";
    case SHADEGEN_ERR_TOO_MANY_COLOURS: return "the palette file has more than 256 colours";
    case SHADEGEN_ERR_PALETTE_ENTRY: return "a colour in the palette file is malformed or over 255";
    case SHADEGEN_ERR_PALETTE_EMPTY: return "the palette file has no colours";
    }
    return "unknown status";
}

unsigned shadegen_version(void) { return SHADEGEN_VERSION; }

const char* shadegen_version_string(void) { return SHADEGEN_VERSION_STRING; }

}  // extern "C"
