// BMP, little-endian:
//
//     0  "BM", u32 file size, u32 reserved, u32 offset of the pixels
//    14  a header of u32 size:
//          12         OS/2: u16 width, u16 height, u16 planes, u16 bits; then
//                     colours of blue, green, red
//          40 and up  i32 width, i32 height (negative: rows from the top),
//                     u16 planes, u16 bits, u32 compression (0 none, 1 RLE8,
//                     2 RLE4), u32 image size, i32, i32 resolution, u32
//                     colours used, u32 important; then colours of blue,
//                     green, red, 0
//        Images of 1, 2, 4 and 8 bits have a table of 2^bits colours, or as
//        many as "colours used" says; 16, 24 and 32 bits are colours.
//   the pixels, from the offset: rows from the bottom unless the height is
//        negative, each padded to 4 bytes; 1, 2 and 4 bits packed, the first
//        pixel in the high bits. Or, compressed, from the bottom row up:
//        pairs (n, v): n > 0 is a run of n pixels of v (RLE4: of v's two
//        halves in turn, high first); n = 0 an escape: v = 0 ends the line,
//        1 the image, 2 moves right and up by the next two bytes, 3 and up
//        gives that many pixels as they are, padded to an even number of
//        bytes. Pixels a compressed image skips are transparent.
#include <algorithm>

#include "formats/reading.hpp"

namespace shadegen::formats {
namespace {

constexpr std::size_t file_header_size = 14;

struct bmp_layout {
    std::uint32_t width = 0, height = 0;
    bool top_down = false;
    unsigned bits = 0;
    std::uint32_t compression = 0;
    std::size_t pixels = 0;  // offset of the pixel data

    std::size_t stride() const { return (std::size_t{width} * bits + 31) / 32 * 4; }
};

bool known_header(std::uint32_t size)
{
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}

shadegen_status read_layout(const bytes& file, bmp_layout& out)
{
    const std::uint32_t header = file.le32(file_header_size);
    const bool os2 = header == 12;
    if (!file.has(file_header_size, header))
        return SHADEGEN_ERR_IMAGE_TRUNCATED;
    bmp_layout l;
    std::int64_t width = 0, height = 0;
    if (os2) {
        width = file.le16(18);
        height = file.le16(20);
        l.bits = file.le16(24);
    } else {
        width = static_cast<std::int32_t>(file.le32(18));
        height = static_cast<std::int32_t>(file.le32(22));
        l.bits = file.le16(28);
        l.compression = file.le32(30);
    }
    if (l.bits == 16 || l.bits == 24 || l.bits == 32)
        return SHADEGEN_ERR_NO_COLOUR_TABLE;
    if (l.bits != 1 && l.bits != 2 && l.bits != 4 && l.bits != 8)
        return SHADEGEN_ERR_IMAGE_DAMAGED;
    const bool runs = l.compression == 1 || l.compression == 2;
    if (l.compression > 2 || (l.compression == 1 && l.bits != 8) || (l.compression == 2 && l.bits != 4))
        return SHADEGEN_ERR_IMAGE_KIND;
    l.top_down = height < 0;
    if (width <= 0 || height == 0 || (l.top_down && runs))
        return SHADEGEN_ERR_IMAGE_DIMENSIONS;
    const std::int64_t rows = height < 0 ? -height : height;
    if (!within_limits(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(rows)))
        return SHADEGEN_ERR_IMAGE_TOO_LARGE;
    l.width = static_cast<std::uint32_t>(width);
    l.height = static_cast<std::uint32_t>(rows);
    l.pixels = file.le32(10);
    if (l.pixels >= file.size())
        return SHADEGEN_ERR_IMAGE_TRUNCATED;
    // Uncompressed rows must all be there; the last may lack its padding.
    if (!runs && !file.has(l.pixels, l.stride() * (l.height - 1) + (std::size_t{l.width} * l.bits + 7) / 8))
        return SHADEGEN_ERR_IMAGE_TRUNCATED;
    out = l;
    return SHADEGEN_OK;
}

// Compressed pixels: runs and escapes, from the bottom row up.
shadegen_status decode_runs(const bytes& file, const bmp_layout& l, const image_buffers& out)
{
    std::fill(out.pixels.begin(), out.pixels.end(), std::uint8_t{0});
    std::fill(out.mask.begin(), out.mask.end(), std::uint8_t{0});
    const bool four = l.bits == 4;
    std::uint32_t x = 0, y = 0;
    const auto put = [&](unsigned value) {
        if (x < l.width && y < l.height) {
            const std::size_t at = std::size_t{l.height - 1 - y} * l.width + x;
            out.pixels[at] = static_cast<std::uint8_t>(value);
            out.mask[at] = 255;
        }
        ++x;
    };
    std::size_t at = l.pixels;
    while (y < l.height) {
        if (!file.has(at, 2))
            return SHADEGEN_ERR_IMAGE_TRUNCATED;
        const unsigned n = file.u8(at), v = file.u8(at + 1);
        at += 2;
        if (n > 0) {
            for (unsigned i = 0; i < n && x < l.width; ++i)
                put(four ? (i % 2 == 0 ? v >> 4 : v & 15) : v);
        } else if (v == 0) {
            x = 0;
            ++y;
        } else if (v == 1) {
            return SHADEGEN_OK;
        } else if (v == 2) {
            if (!file.has(at, 2))
                return SHADEGEN_ERR_IMAGE_TRUNCATED;
            x += file.u8(at);
            y += file.u8(at + 1);
            at += 2;
        } else {
            const std::size_t size = four ? (v + 1) / 2 : v;
            if (!file.has(at, size))
                return SHADEGEN_ERR_IMAGE_TRUNCATED;
            for (unsigned i = 0; i < v; ++i) {
                const unsigned byte = file.u8(at + (four ? i / 2 : i));
                put(four ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte);
            }
            at += size + size % 2;
        }
    }
    return SHADEGEN_OK;
}

}  // namespace

bool is_bmp(const bytes& file)
{
    return file.starts_with(0, "BM") && file.has(file_header_size, 4) && known_header(file.le32(file_header_size));
}

reading read_bmp_palette(const bytes& file)
{
    const std::uint32_t header = file.le32(file_header_size);
    const bool os2 = header == 12;
    const std::size_t bits_at = os2 ? 24 : 28;
    if (!file.has(file_header_size, header) || !file.has(bits_at, 2))
        return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
    const int bits = file.le16(bits_at);
    if (bits == 16 || bits == 24 || bits == 32)
        return failed(SHADEGEN_ERR_NO_COLOUR_TABLE);
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
        return failed(SHADEGEN_ERR_PALETTE_ENTRY);
    const int most = 1 << bits;
    const std::uint32_t used = os2 ? 0 : file.le32(46);
    if (used > static_cast<std::uint32_t>(most))
        return failed(SHADEGEN_ERR_PALETTE_ENTRY);
    return read_colour_table(file, SHADEGEN_PALETTE_BMP, file_header_size + header,
                             used != 0 ? static_cast<int>(used) : most, os2 ? 3 : 4, true);
}

shadegen_status describe_bmp(const bytes& file, image_info& info)
{
    bmp_layout l;
    if (const shadegen_status s = read_layout(file, l); s != SHADEGEN_OK)
        return s;
    info.width = l.width;
    info.height = l.height;
    info.kind = pixel_kind::indices;
    info.transparency = l.compression != 0;
    return SHADEGEN_OK;
}

shadegen_status decode_bmp(const bytes& file, const image_info&, const inflater&, const image_buffers& out)
{
    bmp_layout l;
    if (const shadegen_status s = read_layout(file, l); s != SHADEGEN_OK)
        return s;
    if (l.compression != 0)
        return decode_runs(file, l, out);
    const unsigned per_byte = 8 / l.bits, mask = (1u << l.bits) - 1;
    for (std::uint32_t row = 0; row < l.height; ++row) {
        const std::uint8_t* in = file.all().data() + l.pixels + std::size_t{row} * l.stride();
        std::uint8_t* to = out.pixels.data() + std::size_t{l.top_down ? row : l.height - 1 - row} * l.width;
        if (l.bits == 8) {
            std::copy_n(in, l.width, to);
            continue;
        }
        for (std::uint32_t x = 0; x < l.width; ++x)
            to[x] = static_cast<std::uint8_t>(in[x / per_byte] >> (8 - l.bits * (1 + x % per_byte)) & mask);
    }
    return SHADEGEN_OK;
}

}  // namespace shadegen::formats
