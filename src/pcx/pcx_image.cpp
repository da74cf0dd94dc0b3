// A PCX file:
//
//   offset 0    manufacturer, always 10
//          1    version
//          2    encoding, 1 = run-length
//          3    bits per pixel (per plane)
//          4    xmin, ymin, xmax, ymax: 16-bit little-endian each
//          65   number of planes
//          66   bytes per scan line per plane, 16-bit
//          128  image data: each scan line's planes one after another,
//               run-length encoded: a byte with both top bits set repeats
//               the next byte (its low 6 bits) times; any other byte stands
//               for itself
//   end - 769   for 256 colours: the byte 12, then 768 palette bytes
//
// Only 8-bit single-plane images are decoded, so only their headers are
// judged; the image data of one ends before the palette, and before its
// marker byte where there is one.
#include "pcx/pcx_image.hpp"

#include <algorithm>

#include "palette/sizes.hpp"

namespace shadegen {
namespace {

constexpr std::size_t marker_and_palette = palette_size + 1;

std::uint16_t u16_at(std::span<const std::uint8_t> file, std::size_t at)
{
    return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

std::size_t data_end(std::span<const std::uint8_t> file, const pcx_header& header)
{
    return file.size() - palette_size - (header.palette_marker ? 1 : 0);
}

}  // namespace

shadegen_status read_pcx_header(std::span<const std::uint8_t> file, pcx_header& header)
{
    if (file.size() < pcx_header_size || file[0] != 10)
        return SHADEGEN_ERR_NOT_PCX;

    const unsigned xmin = u16_at(file, 4), ymin = u16_at(file, 6);
    const unsigned xmax = u16_at(file, 8), ymax = u16_at(file, 10);
    pcx_header h;
    h.version = file[1];
    h.bits_per_pixel = file[3];
    h.planes = file[65];
    h.bytes_per_line = u16_at(file, 66);
    h.width = xmax >= xmin ? xmax - xmin + 1 : 0;
    h.height = ymax >= ymin ? ymax - ymin + 1 : 0;
    h.palette_marker = file.size() >= marker_and_palette && file[file.size() - marker_and_palette] == 12;
    if (!h.indexed_8bit()) {
        header = h;
        return SHADEGEN_OK;
    }

    if (file[2] != 1)
        return SHADEGEN_ERR_PCX_ENCODING;
    if (h.width == 0 || h.height == 0)
        return SHADEGEN_ERR_PCX_DIMENSIONS;
    if (h.width > pcx_max_side || h.height > pcx_max_side || h.pixel_count() > pcx_max_pixels)
        return SHADEGEN_ERR_PCX_TOO_LARGE;
    if (h.bytes_per_line < h.width)
        return SHADEGEN_ERR_PCX_DIMENSIONS;
    // Each byte of data expands to at most 63 bytes of scan lines.
    if (file.size() < pcx_header_size + palette_size + (h.palette_marker ? 1 : 0))
        return SHADEGEN_ERR_PCX_TRUNCATED;
    const std::size_t data = data_end(file, h) - pcx_header_size;
    if (data * 63 < std::size_t{h.bytes_per_line} * h.height)
        return SHADEGEN_ERR_PCX_TRUNCATED;
    header = h;
    return SHADEGEN_OK;
}

shadegen_status decode_pcx_image(std::span<const std::uint8_t> file, const pcx_header& header,
                                 std::span<std::uint8_t> pixels)
{
    if (!header.indexed_8bit())
        return SHADEGEN_ERR_PCX_KIND;
    if (pixels.size() != header.pixel_count())
        return SHADEGEN_ERR_BUFFER_SIZE;
    if (file.size() < pcx_header_size + palette_size + (header.palette_marker ? 1 : 0))
        return SHADEGEN_ERR_PCX_TRUNCATED;

    const std::uint8_t* in = file.data() + pcx_header_size;
    const std::uint8_t* const end = file.data() + data_end(file, header);
    const std::size_t width = header.width, line = header.bytes_per_line;
    std::size_t x = 0, y = 0;  // where the next decoded byte goes, padding included
    while (y < header.height) {
        if (in == end)
            return SHADEGEN_ERR_PCX_TRUNCATED;
        std::size_t count = 1;
        std::uint8_t value = *in++;
        if ((value & 0xC0) == 0xC0) {
            if (in == end)
                return SHADEGEN_ERR_PCX_TRUNCATED;
            count = value & 0x3F;
            value = *in++;
        }
        while (count > 0 && y < header.height) {
            const std::size_t n = std::min(count, line - x);
            if (x < width)
                std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * width + x), std::min(x + n, width) - x,
                            value);
            x += n;
            count -= n;
            if (x == line) {
                x = 0;
                ++y;
            }
        }
    }
    return SHADEGEN_OK;
}

}  // namespace shadegen
