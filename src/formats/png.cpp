// PNG, big-endian:
//
//     0  "\x89PNG\r\n\x1A\n"
//     8  chunks: u32 length, 4-byte type, data, u32 CRC (not checked)
//        IHDR, first, 13 bytes: u32 width, u32 height, u8 bit depth, u8
//          colour type (0 grey, 2 RGB, 3 indexed, 4 grey and alpha, 6 RGBA),
//          u8 compression (0), u8 filter method (0), u8 interlace (0 none,
//          1 Adam7)
//        PLTE, before the first IDAT: red, green, blue of 1 to 256 colours
//        tRNS of an indexed image, before the first IDAT: an alpha byte for
//          each of the first entries (the rest are opaque)
//        IDAT, one after another: their data together is one zlib stream
//        IEND, last
//
// The inflated stream holds the rows of the image (of each of Adam7's seven
// passes in turn), each a filter byte (0 none, 1 sub, 2 up, 3 average, 4
// Paeth) and then the row's bytes, filtered against the byte to its left
// and the row above; pixels of 1, 2 and 4 bits are packed, the first in the
// high bits. Only indexed images are decoded: a grey or true-colour one's
// pixels are colours, SHADEGEN_ERR_NO_COLOUR_TABLE.
#include <algorithm>

#include "formats/reading.hpp"

namespace shadegen::formats {
namespace {

constexpr std::size_t signature_size = 8;
constexpr std::size_t first_chunk = signature_size + 8 + 13 + 4;

// Adam7's passes: first column and row, then the steps between them.
struct pass {
    std::uint32_t x, y, dx, dy;
};
constexpr pass whole_image[] = {{0, 0, 1, 1}};
constexpr pass adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// The header and where the chunks an indexed image needs are, every one
// checked to lie within the file.
struct png_layout {
    std::uint32_t width = 0, height = 0;
    unsigned depth = 0;
    bool interlaced = false;
    std::size_t first_idat = 0;                           // the first IDAT chunk's length field
    std::size_t compressed = 0;                           // bytes in the IDAT chunks
    std::size_t transparency = 0, transparency_size = 0;  // the tRNS chunk's data

    std::span<const pass> passes() const { return interlaced ? std::span<const pass>(adam7) : whole_image; }
    std::uint32_t pass_width(const pass& p) const { return width > p.x ? (width - p.x + p.dx - 1) / p.dx : 0; }
    std::uint32_t pass_height(const pass& p) const { return height > p.y ? (height - p.y + p.dy - 1) / p.dy : 0; }
    std::size_t row_bytes(std::uint32_t w) const { return (std::size_t{w} * depth + 7) / 8; }
    // The inflated stream: every pass's rows, each after its filter byte.
    std::size_t inflated_size() const
    {
        std::size_t total = 0;
        for (const pass& p : passes())
            if (pass_width(p) != 0)
                total += std::size_t{pass_height(p)} * (1 + row_bytes(pass_width(p)));
        return total;
    }
};

// Deflate makes at most 1032 bytes of each byte it is given: a stream too
// short for the image cannot hold it.
constexpr std::size_t most_inflated_per_byte = 1032;

shadegen_status read_layout(const bytes& file, png_layout& out)
{
    if (!file.has(0, first_chunk))
        return SHADEGEN_ERR_IMAGE_TRUNCATED;
    if (!file.starts_with(12, "IHDR") || file.be32(8) != 13)
        return SHADEGEN_ERR_IMAGE_DAMAGED;
    png_layout l;
    l.width = file.be32(16);
    l.height = file.be32(20);
    l.depth = file.u8(24);
    const unsigned colour_type = file.u8(25);
    if (colour_type == 0 || colour_type == 2 || colour_type == 4 || colour_type == 6)
        return SHADEGEN_ERR_NO_COLOUR_TABLE;
    if (colour_type != 3 || (l.depth != 1 && l.depth != 2 && l.depth != 4 && l.depth != 8) || file.u8(26) != 0 ||
        file.u8(27) != 0 || file.u8(28) > 1)
        return SHADEGEN_ERR_IMAGE_DAMAGED;
    l.interlaced = file.u8(28) == 1;
    if (l.width == 0 || l.height == 0)
        return SHADEGEN_ERR_IMAGE_DIMENSIONS;
    if (!within_limits(l.width, l.height))
        return SHADEGEN_ERR_IMAGE_TOO_LARGE;

    bool palette = false;
    for (std::size_t at = first_chunk;;) {
        if (!file.has(at, 8))
            return SHADEGEN_ERR_IMAGE_TRUNCATED;
        const std::size_t length = file.be32(at);
        if (!file.has(at + 8, length + 4))
            return SHADEGEN_ERR_IMAGE_TRUNCATED;
        if (file.starts_with(at + 4, "IDAT")) {
            if (l.first_idat == 0)
                l.first_idat = at;
            l.compressed += length;
        } else if (l.first_idat != 0 || file.starts_with(at + 4, "IEND")) {
            break;  // the IDAT chunks, if any, are over
        } else if (file.starts_with(at + 4, "PLTE")) {
            palette = true;
        } else if (file.starts_with(at + 4, "tRNS")) {
            l.transparency = at + 8;
            l.transparency_size = length;
        }
        at += 12 + length;
    }
    if (!palette)
        return SHADEGEN_ERR_IMAGE_DAMAGED;  // an indexed image without its palette
    if (l.first_idat == 0)
        return SHADEGEN_ERR_IMAGE_TRUNCATED;
    if (l.compressed * most_inflated_per_byte + most_inflated_per_byte < l.inflated_size())
        return SHADEGEN_ERR_IMAGE_TRUNCATED;
    out = l;
    return SHADEGEN_OK;
}

// Whether some palette entry is wholly transparent.
bool has_transparent_entry(const bytes& file, const png_layout& l)
{
    const std::span<const std::uint8_t> alpha = file.at(l.transparency, l.transparency_size);
    return std::find(alpha.begin(), alpha.end(), std::uint8_t{0}) != alpha.end();
}

std::uint8_t paeth(int left, int up, int up_left)
{
    const int p = left + up - up_left;
    const int pa = p > left ? p - left : left - p, pb = p > up ? p - up : up - p,
              pc = p > up_left ? p - up_left : up_left - p;
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? left : pb <= pc ? up : up_left);
}

// Undoes a row's filter in place. Indexed pixels are at most a byte, so
// the byte to the left is the one before.
bool unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t size)
{
    switch (filter) {
    case 0: return true;
    case 1:
        for (std::size_t i = 1; i < size; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + row[i - 1]);
        return true;
    case 2:
        if (above != nullptr)
            for (std::size_t i = 0; i < size; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < size; ++i) {
            const unsigned left = i > 0 ? row[i - 1] : 0, up = above != nullptr ? above[i] : 0;
            row[i] = static_cast<std::uint8_t>(row[i] + ((left + up) >> 1));
        }
        return true;
    case 4:
        for (std::size_t i = 0; i < size; ++i) {
            const int left = i > 0 ? row[i - 1] : 0, up = above != nullptr ? above[i] : 0,
                      up_left = i > 0 && above != nullptr ? above[i - 1] : 0;
            row[i] = static_cast<std::uint8_t>(row[i] + paeth(left, up, up_left));
        }
        return true;
    default: return false;
    }
}

}  // namespace

bool is_png(const bytes& file) { return file.starts_with(0, "\x89PNG\r\n\x1A\n"); }

reading read_png_palette(const bytes& file)
{
    if (!file.has(signature_size, 8 + 13 + 4))
        return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
    if (!file.starts_with(12, "IHDR") || file.be32(8) != 13)
        return failed(SHADEGEN_ERR_PALETTE_ENTRY);
    if (file.u8(25) != 3)
        return failed(SHADEGEN_ERR_NO_COLOUR_TABLE);  // grey or true colour
    for (std::size_t at = first_chunk; file.has(at, 8);) {
        const std::uint32_t length = file.be32(at);
        if (file.starts_with(at + 4, "IDAT") || file.starts_with(at + 4, "IEND"))
            return failed(SHADEGEN_ERR_PALETTE_ENTRY);  // an indexed image's palette comes before its pixels
        if (file.starts_with(at + 4, "PLTE")) {
            if (length == 0 || length % 3 != 0)
                return failed(SHADEGEN_ERR_PALETTE_ENTRY);
            const int count = static_cast<int>(length / 3 > 0xFFFFFF ? 0xFFFFFF : length / 3);
            if (count > static_cast<int>(colour_count))
                return failed(SHADEGEN_ERR_TOO_MANY_COLOURS, count);
            return read_colour_table(file, SHADEGEN_PALETTE_PNG, at + 8, count, 3, false);
        }
        if (!file.has(at + 8, std::size_t{length} + 4))
            return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
        at += 12 + std::size_t{length};
    }
    return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
}

shadegen_status describe_png(const bytes& file, image_info& info)
{
    png_layout l;
    if (const shadegen_status s = read_layout(file, l); s != SHADEGEN_OK)
        return s;
    info.width = l.width;
    info.height = l.height;
    info.kind = pixel_kind::indices;
    info.transparency = has_transparent_entry(file, l);
    info.scratch = l.inflated_size();
    info.streams = 1;
    return SHADEGEN_OK;
}

shadegen_status png_stream(const bytes& file, int, stream_parts& parts, std::size_t& inflated)
{
    png_layout l;
    if (const shadegen_status s = read_layout(file, l); s != SHADEGEN_OK)
        return s;
    parts = stream_parts::png_chunks(file.all(), l.first_idat);
    inflated = l.inflated_size();
    return SHADEGEN_OK;
}

shadegen_status decode_png(const bytes& file, const image_info& info, const inflater& inflate, const image_buffers& out)
{
    png_layout l;
    if (const shadegen_status s = read_layout(file, l); s != SHADEGEN_OK)
        return s;
    const std::span<std::uint8_t> data = out.scratch.first(l.inflated_size());
    if (const shadegen_status s =
            inflate.inflate(inflate.context, 0, stream_parts::png_chunks(file.all(), l.first_idat), data);
        s != SHADEGEN_OK)
        return s;

    std::uint8_t* row = data.data();
    const unsigned per_byte = 8 / l.depth, mask = (1u << l.depth) - 1;
    for (const pass& p : l.passes()) {
        const std::uint32_t w = l.pass_width(p), h = l.pass_height(p);
        if (w == 0)
            continue;
        const std::size_t size = l.row_bytes(w);
        const std::uint8_t* above = nullptr;
        for (std::uint32_t y = 0; y < h; ++y, row += 1 + size) {
            if (!unfilter(row[0], row + 1, above, size))
                return SHADEGEN_ERR_IMAGE_DAMAGED;
            above = row + 1;
            std::uint8_t* to = out.pixels.data() + std::size_t{p.y + y * p.dy} * info.width + p.x;
            if (l.depth == 8) {
                for (std::uint32_t x = 0; x < w; ++x, to += p.dx)
                    *to = above[x];
            } else {
                for (std::uint32_t x = 0; x < w; ++x, to += p.dx)
                    *to = static_cast<std::uint8_t>(above[x / per_byte] >> (8 - l.depth * (1 + x % per_byte)) & mask);
            }
        }
    }
    if (info.transparency) {
        const std::span<const std::uint8_t> alpha = file.at(l.transparency, l.transparency_size);
        for (std::size_t i = 0; i < out.mask.size(); ++i) {
            const std::uint8_t index = out.pixels[i];
            out.mask[i] = index < alpha.size() && alpha[index] == 0 ? 0 : 255;
        }
    }
    return SHADEGEN_OK;
}

}  // namespace shadegen::formats
