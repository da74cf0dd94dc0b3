// PCX, little-endian:
//
//     0  u8 10 (manufacturer)   1  u8 version (0, 2, 3, 4, 5)
//     2  u8 encoding, 1 = run-length
//     3  u8 bits per pixel, per plane (1, 2, 4, 8)
//     4  u16 xmin, ymin, xmax, ymax: the image is xmax - xmin + 1 wide
//    16  48 bytes: a palette of 16 colours, red, green, blue
//    65  u8 planes   66  u16 bytes per scan line, per plane, padding included
//   128  the image: each scan line's planes one after another, run-length
//        encoded: a byte with both top bits set repeats the next byte (its
//        low 6 bits) times; any other byte stands for itself. Runs may
//        cross the end of a line.
//   end - 769  for 256 colours: the byte 12, then 768 bytes of red, green,
//        blue; the image data ends before them.
//
// The kinds of image: 1 bit in 1 to 4 planes (plane k holds bit k of each
// index; 2 to 16 colours in the header), 2 or 4 bits in one plane (packed,
// the first pixel in the high bits; 4 or 16 colours in the header), 8 bits
// in one plane (an index a byte; the palette at the end), and 8 bits in 3
// or 4 planes: red, green, blue (and a fourth plane, not used), colours and
// no palette.
#include "formats/pcx.hpp"

#include <algorithm>

#include "formats/reading.hpp"

namespace shadegen {
namespace {

using formats::bytes;

constexpr std::size_t marker_and_palette = palette_size + 1;

// The header's fields as they are, judged by nobody yet.
pcx_header header_fields(const bytes& file)
{
    const unsigned xmin = file.le16(4), ymin = file.le16(6), xmax = file.le16(8), ymax = file.le16(10);
    pcx_header h;
    h.version = file.u8(1);
    h.bits_per_pixel = file.u8(3);
    h.planes = file.u8(65);
    h.bytes_per_line = file.le16(66);
    h.width = xmax >= xmin ? xmax - xmin + 1 : 0;
    h.height = ymax >= ymin ? ymax - ymin + 1 : 0;
    h.palette_marker = file.size() >= marker_and_palette && file.u8(file.size() - marker_and_palette) == 12;
    return h;
}

// Where the image data ends: before the palette of an 8-bit image of one
// plane (and its marker, where there is one), else at the end of the file.
std::size_t data_end(const bytes& file, const pcx_header& h)
{
    if (!h.indexed_8bit())
        return file.size();
    return file.size() - palette_size - (h.palette_marker ? 1 : 0);
}

bool decodable_kind(const pcx_header& h)
{
    const unsigned bits = h.bits_per_pixel, planes = h.planes;
    return (bits == 1 && planes >= 1 && planes <= 4) || (planes == 1 && (bits == 2 || bits == 4 || bits == 8)) ||
           (bits == 8 && (planes == 3 || planes == 4));
}

// The checks every decoded image passes: its dimensions and line length
// against the limits, and the data against what the image needs, each
// byte of which can stand for at most 63 bytes of scan lines.
shadegen_status check_image(const bytes& file, const pcx_header& h)
{
    if (h.width == 0 || h.height == 0)
        return SHADEGEN_ERR_PCX_DIMENSIONS;
    if (!formats::within_limits(h.width, h.height))
        return SHADEGEN_ERR_PCX_TOO_LARGE;
    if (std::size_t{h.bytes_per_line} * 8 < std::size_t{h.width} * h.bits_per_pixel)
        return SHADEGEN_ERR_PCX_DIMENSIONS;
    if (h.indexed_8bit() && file.size() < pcx_header_size + palette_size + (h.palette_marker ? 1 : 0))
        return SHADEGEN_ERR_PCX_TRUNCATED;
    const std::size_t data = data_end(file, h) - pcx_header_size;
    if (data * 63 < std::size_t{h.bytes_per_line} * h.planes * h.height)
        return SHADEGEN_ERR_PCX_TRUNCATED;
    return SHADEGEN_OK;
}

// The image data's runs, in order, into scan lines of `line` bytes (all
// planes of a line): `put(y, x, count, value)` for each run's part on one
// line, `line_done(y)` as each line ends. Runs crossing the end of a line
// go on into the next; a run reaching past the last line is cut short.
template <class Put, class LineDone>
shadegen_status decode_runs(const bytes& file, const pcx_header& h, std::size_t line, Put put, LineDone line_done)
{
    const std::uint8_t* in = file.all().data() + pcx_header_size;
    const std::uint8_t* const end = file.all().data() + data_end(file, h);
    std::size_t x = 0;
    std::uint32_t y = 0;
    while (y < h.height) {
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
        while (count > 0 && y < h.height) {
            const std::size_t n = std::min(count, line - x);
            put(y, x, n, value);
            x += n;
            count -= n;
            if (x == line) {
                line_done(y);
                x = 0;
                ++y;
            }
        }
    }
    return SHADEGEN_OK;
}

}  // namespace

shadegen_status read_pcx_header(std::span<const std::uint8_t> file, pcx_header& header)
{
    const bytes in(file);
    if (file.size() < pcx_header_size || in.u8(0) != 10)
        return SHADEGEN_ERR_NOT_PCX;
    const pcx_header h = header_fields(in);
    if (h.indexed_8bit()) {
        if (in.u8(2) != 1)
            return SHADEGEN_ERR_PCX_ENCODING;
        if (const shadegen_status s = check_image(in, h); s != SHADEGEN_OK)
            return s;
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
    const bytes in(file);
    if (file.size() < pcx_header_size + palette_size + (header.palette_marker ? 1 : 0))
        return SHADEGEN_ERR_PCX_TRUNCATED;
    const std::size_t width = header.width;
    return decode_runs(
        in, header, header.bytes_per_line,
        [&](std::uint32_t y, std::size_t x, std::size_t n, std::uint8_t value) {
            if (x < width)
                std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * width + x), std::min(x + n, width) - x,
                            value);
        },
        [](std::uint32_t) {});
}

namespace formats {

bool is_pcx(const bytes& file)
{
    if (!file.has(0, 4) || file.u8(0) != 10 || file.u8(2) != 1)
        return false;
    const std::uint8_t version = file.u8(1), bits = file.u8(3);
    if (version != 0 && version != 2 && version != 3 && version != 4 && version != 5)
        return false;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
        return false;
    if (!file.has(65, 1))
        return true;  // too short to say more: a PCX image cut short
    const std::uint8_t planes = file.u8(65);
    return (planes == 1) || (bits == 1 && planes <= 4) || (bits == 8 && (planes == 3 || planes == 4));
}

reading read_pcx_palette(const bytes& file)
{
    if (file.size() < pcx_header_size)
        return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
    const int bits = file.u8(3) * file.u8(65);
    if (file.u8(3) == 8 && bits > 8)
        return failed(SHADEGEN_ERR_NO_COLOUR_TABLE);  // 24 or 32 bits: colours, not indices
    if (bits <= 4)
        return read_colour_table(file, SHADEGEN_PALETTE_PCX, 16, 1 << bits, 3, false);
    // 8 bits: the last 768 bytes, as the shadegen program takes them.
    if (file.size() < pcx_header_size + palette_size)
        return failed(SHADEGEN_ERR_PALETTE_TRUNCATED, static_cast<int>(colour_count));
    return read_colour_table(file, SHADEGEN_PALETTE_PCX, file.size() - palette_size, static_cast<int>(colour_count), 3,
                             false);
}

shadegen_status describe_pcx(const bytes& file, image_info& info)
{
    if (file.size() < pcx_header_size)
        return SHADEGEN_ERR_PCX_TRUNCATED;
    const pcx_header h = header_fields(file);
    if (!decodable_kind(h))
        return SHADEGEN_ERR_IMAGE_KIND;
    if (const shadegen_status s = check_image(file, h); s != SHADEGEN_OK)
        return s;
    info.width = h.width;
    info.height = h.height;
    info.kind = h.bits_per_pixel == 8 && h.planes >= 3 ? pixel_kind::colours : pixel_kind::indices;
    info.scratch = std::size_t{h.bytes_per_line} * h.planes;
    return SHADEGEN_OK;
}

shadegen_status decode_pcx(const bytes& file, const image_info& info, const inflater&, const image_buffers& out)
{
    const pcx_header h = header_fields(file);
    const std::size_t plane = h.bytes_per_line, width = h.width;
    const std::span<std::uint8_t> line = out.scratch.first(info.scratch);
    const auto to_pixels = [&](std::uint32_t y) {
        std::uint8_t* row = out.pixels.data() + std::size_t{y} * width * (info.kind == pixel_kind::colours ? 4 : 1);
        if (info.kind == pixel_kind::colours) {
            for (std::size_t x = 0; x < width; ++x) {
                row[4 * x] = line[x];
                row[4 * x + 1] = line[plane + x];
                row[4 * x + 2] = line[2 * plane + x];
                row[4 * x + 3] = 255;
            }
        } else if (h.bits_per_pixel == 1) {
            for (std::size_t x = 0; x < width; ++x) {
                unsigned index = 0;
                for (std::size_t p = 0; p < h.planes; ++p)
                    index |= static_cast<unsigned>(line[p * plane + x / 8] >> (7 - x % 8) & 1) << p;
                row[x] = static_cast<std::uint8_t>(index);
            }
        } else {
            const unsigned bits = h.bits_per_pixel, per_byte = 8 / bits, mask = (1u << bits) - 1;
            for (std::size_t x = 0; x < width; ++x)
                row[x] = static_cast<std::uint8_t>(line[x / per_byte] >> (8 - bits * (1 + x % per_byte)) & mask);
        }
    };
    return decode_runs(
        file, h, line.size(),
        [&](std::uint32_t, std::size_t x, std::size_t n, std::uint8_t value) {
            std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(x), n, value);
        },
        to_pixels);
}

}  // namespace formats
}  // namespace shadegen
