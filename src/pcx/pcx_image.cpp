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
#include "pcx/pcx_image.hpp"

#include <algorithm>

namespace shadegen {
namespace {

constexpr std::size_t trailing_palette = 769;

std::uint16_t u16_at(std::span<const std::uint8_t> file, std::size_t at)
{
    return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

std::size_t data_end(std::span<const std::uint8_t> file, const pcx_header& header)
{
    return header.indexed_8bit() ? file.size() - trailing_palette : file.size();
}

}  // namespace

shadegen_status read_pcx_header(std::span<const std::uint8_t> file, pcx_header& header)
{
    if (file.size() < pcx_header_size || file[0] != 10)
        return SHADEGEN_ERR_NOT_PCX;
    if (file[2] != 1)
        return SHADEGEN_ERR_PCX_ENCODING;

    const unsigned bits = file[3], planes = file[65];
    const unsigned xmin = u16_at(file, 4), ymin = u16_at(file, 6);
    const unsigned xmax = u16_at(file, 8), ymax = u16_at(file, 10);
    const unsigned bytes_per_line = u16_at(file, 66);
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
        return SHADEGEN_ERR_PCX_DIMENSIONS;
    if (planes < 1 || planes > 4 || xmax < xmin || ymax < ymin)
        return SHADEGEN_ERR_PCX_DIMENSIONS;
    const std::uint32_t width = xmax - xmin + 1, height = ymax - ymin + 1;
    if (width > pcx_max_side || height > pcx_max_side || std::size_t{width} * height > pcx_max_pixels)
        return SHADEGEN_ERR_PCX_TOO_LARGE;
    if (bytes_per_line < (std::size_t{width} * bits + 7) / 8)
        return SHADEGEN_ERR_PCX_DIMENSIONS;

    pcx_header h;
    h.version = file[1];
    h.bits_per_pixel = static_cast<std::uint8_t>(bits);
    h.planes = static_cast<std::uint8_t>(planes);
    h.bytes_per_line = static_cast<std::uint16_t>(bytes_per_line);
    h.width = width;
    h.height = height;

    if (h.indexed_8bit()) {
        // Each byte of data expands to at most 63 bytes of scan lines.
        if (file.size() < pcx_header_size + trailing_palette)
            return SHADEGEN_ERR_PCX_TRUNCATED;
        const std::size_t data = data_end(file, h) - pcx_header_size;
        if (data * 63 < std::size_t{bytes_per_line} * height)
            return SHADEGEN_ERR_PCX_TRUNCATED;
    }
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
    if (file.size() < pcx_header_size + trailing_palette)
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
