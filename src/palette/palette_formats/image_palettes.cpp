// The palettes stored in images.
//
//   PNG, big-endian:  "\x89PNG\r\n\x1A\n", then chunks: u32 length, 4-byte
//     type, data, u32 CRC. IHDR first: u32 width, u32 height, u8 bit depth,
//     u8 colour type (3: indexed), ... An indexed image's PLTE, before its
//     IDAT, holds 3 n bytes: red, green, blue of n colours, n = 1 to 256.
//
//   GIF, little-endian:  "GIF87a" or "GIF89a", u16 width, u16 height, u8
//     flags (bit 7: a global colour table of 2^(bits 0-2 + 1) colours follows),
//     u8 background, u8 aspect, [global table]; then blocks: 0x21 extension
//     (label, sub-blocks of u8 size and data, size 0 ending them), 0x2C image
//     (u16 left, top, width, height, u8 flags as above for its local table,
//     [local table], ...), 0x3B end. Tables are red, green, blue.
//
//   BMP, little-endian:  "BM", u32 size, u32 reserved, u32 pixel offset; at 14
//     a header of u32 size: 12 (OS/2: u16 width, height, planes, bits; then
//     colours of blue, green, red) or 40 and up (i32 width, height, u16
//     planes, u16 bits, u32 compression, ..., at 46 u32 colours used; then
//     colours of blue, green, red, 0). Images of 1, 2, 4 and 8 bits have
//     a table of 2^bits colours, or as many as "colours used" says.
//
//   Aseprite, little-endian:  u32 size, u16 0xA5E0, u16 frames, u16 width,
//     u16 height, u16 colour depth (32, 16, 8), ... to byte 128; then frames:
//     u32 bytes, u16 0xF1FA, u16 chunks, u16 duration, 2 bytes, u32 chunks
//     (when 0, the u16 counts), then chunks: u32 size (with these 6 bytes),
//     u16 type, data. Palette 0x2019: u32 colours, u32 first, u32 last, 8
//     bytes, then for each of first..last u16 flags (1: a name follows),
//     red, green, blue, alpha, [u16 length, name]. The old kinds 0x0004 and
//     0x0011 (components 0 to 63): u16 packets of u8 entries skipped, u8
//     colours (0: 256), then red, green, blue of each.
//
//   PCX:  u8 10, u8 version (0, 2, 3, 4, 5), u8 encoding 1, u8 bits per pixel
//     (1, 2, 4, 8); at 16 a palette of 16 colours; at 65 u8 planes; the image
//     from 128. An 8-bit image of one plane ends with the byte 12 and its
//     768-byte palette; one of 1 to 4 bits in all has 2 to 16 colours in the
//     header; 8 bits in 3 or 4 planes are colours, not indices.
#include "palette/palette_formats/formats.hpp"

namespace shadegen::palette_formats {
namespace {

constexpr std::size_t pcx_header_size = 128;

// A colour table of `count` entries of `stride` bytes at `at`, the first
// three red, green, blue (or, `bgr`, blue, green, red).
reading read_table(const bytes& file, shadegen_palette_format format, std::size_t at, int count, std::size_t stride,
                   bool bgr)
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

// 6-bit components as 8-bit ones that give them back when shifted right by 2.
std::uint8_t widen(std::uint8_t six) { return static_cast<std::uint8_t>((six & 63) << 2 | (six & 63) >> 4); }

reading aseprite_palette(const bytes& file, std::size_t data, std::size_t end)
{
    if (data + 20 > end)
        return failed(SHADEGEN_ERR_PALETTE_ENTRY);
    const std::uint32_t size = file.le32(data), first = file.le32(data + 4), last = file.le32(data + 8);
    if (size == 0)
        return failed(SHADEGEN_ERR_PALETTE_EMPTY);
    if (size > colour_count)
        return failed(SHADEGEN_ERR_TOO_MANY_COLOURS, static_cast<int>(size > 0xFFFFFF ? 0xFFFFFF : size));
    if (first > last || last >= size)
        return failed(SHADEGEN_ERR_PALETTE_ENTRY);
    palette_builder built(SHADEGEN_PALETTE_ASEPRITE);
    std::size_t at = data + 20;
    for (std::uint32_t i = first; i <= last; ++i) {
        if (at + 6 > end)
            return failed(SHADEGEN_ERR_PALETTE_ENTRY);
        const bool named = (file.le16(at) & 1) != 0;
        built.put(i, file.u8(at + 2), file.u8(at + 3), file.u8(at + 4));
        at += 6;
        if (named) {
            if (at + 2 > end)
                return failed(SHADEGEN_ERR_PALETTE_ENTRY);
            at += 2 + std::size_t{file.le16(at)};
        }
    }
    built.claim(static_cast<int>(size));
    return finish(built);
}

reading aseprite_old_palette(const bytes& file, std::size_t data, std::size_t end, bool six_bit)
{
    if (data + 2 > end)
        return failed(SHADEGEN_ERR_PALETTE_ENTRY);
    palette_builder built(SHADEGEN_PALETTE_ASEPRITE);
    std::size_t at = data + 2, index = 0;
    for (int packet = file.le16(data); packet > 0; --packet) {
        if (at + 2 > end)
            return failed(SHADEGEN_ERR_PALETTE_ENTRY);
        index += file.u8(at);
        const std::size_t count = file.u8(at + 1) == 0 ? colour_count : file.u8(at + 1);
        at += 2;
        if (index + count > colour_count || at + 3 * count > end)
            return failed(SHADEGEN_ERR_PALETTE_ENTRY);
        for (std::size_t i = 0; i < count; ++i, ++index, at += 3) {
            const std::uint8_t r = file.u8(at), g = file.u8(at + 1), b = file.u8(at + 2);
            if (six_bit)
                built.put(index, widen(r), widen(g), widen(b));
            else
                built.put(index, r, g, b);
        }
    }
    return finish(built);
}

}  // namespace

bool is_png(const bytes& file) { return file.starts_with(0, "\x89PNG\r\n\x1A\n"); }

reading read_png(const bytes& file)
{
    if (!file.has(8, 8 + 13 + 4))
        return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
    if (!file.starts_with(12, "IHDR") || file.be32(8) != 13)
        return failed(SHADEGEN_ERR_PALETTE_ENTRY);
    if (file.u8(8 + 8 + 9) != 3)
        return failed(SHADEGEN_ERR_NO_COLOUR_TABLE);  // grey or true colour
    for (std::size_t at = 8 + 8 + 13 + 4; file.has(at, 8);) {
        const std::uint32_t length = file.be32(at);
        if (file.starts_with(at + 4, "IDAT") || file.starts_with(at + 4, "IEND"))
            return failed(SHADEGEN_ERR_PALETTE_ENTRY);  // an indexed image's palette comes before its pixels
        if (file.starts_with(at + 4, "PLTE")) {
            if (length == 0 || length % 3 != 0)
                return failed(SHADEGEN_ERR_PALETTE_ENTRY);
            const int count = static_cast<int>(length / 3 > 0xFFFFFF ? 0xFFFFFF : length / 3);
            if (count > static_cast<int>(colour_count))
                return failed(SHADEGEN_ERR_TOO_MANY_COLOURS, count);
            return read_table(file, SHADEGEN_PALETTE_PNG, at + 8, count, 3, false);
        }
        if (!file.has(at + 8, std::size_t{length} + 4))
            return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
        at += 12 + std::size_t{length};
    }
    return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
}

bool is_gif(const bytes& file) { return file.starts_with(0, "GIF87a") || file.starts_with(0, "GIF89a"); }

reading read_gif(const bytes& file)
{
    if (!file.has(0, 13))
        return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
    const std::uint8_t screen = file.u8(10);
    if ((screen & 0x80) != 0)
        return read_table(file, SHADEGEN_PALETTE_GIF, 13, 2 << (screen & 7), 3, false);
    // No global table: the first image's own, if it has one.
    std::size_t at = 13;
    while (file.has(at, 1)) {
        const std::uint8_t block = file.u8(at);
        if (block == 0x2C) {
            if (!file.has(at, 10))
                break;
            const std::uint8_t image = file.u8(at + 9);
            if ((image & 0x80) == 0)
                return failed(SHADEGEN_ERR_NO_COLOUR_TABLE);
            return read_table(file, SHADEGEN_PALETTE_GIF, at + 10, 2 << (image & 7), 3, false);
        }
        if (block != 0x21)
            return failed(block == 0x3B ? SHADEGEN_ERR_NO_COLOUR_TABLE : SHADEGEN_ERR_PALETTE_ENTRY);
        // An extension: its label, then sub-blocks up to one of size 0.
        at += 2;
        while (file.has(at, 1) && file.u8(at) != 0)
            at += 1 + std::size_t{file.u8(at)};
        at += 1;
    }
    return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
}

bool is_bmp(const bytes& file)
{
    if (!file.starts_with(0, "BM") || !file.has(14, 4))
        return false;
    const std::uint32_t header = file.le32(14);
    return header == 12 || header == 40 || header == 52 || header == 56 || header == 64 || header == 108 ||
           header == 124;
}

reading read_bmp(const bytes& file)
{
    const std::uint32_t header = file.le32(14);
    const bool os2 = header == 12;
    const std::size_t bits_at = os2 ? 24 : 28;
    if (!file.has(14, header) || !file.has(bits_at, 2))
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
    return read_table(file, SHADEGEN_PALETTE_BMP, 14 + header, used != 0 ? static_cast<int>(used) : most, os2 ? 3 : 4,
                      true);
}

bool is_aseprite(const bytes& file)
{
    if (!file.has(0, 14) || file.le16(4) != 0xA5E0)
        return false;
    const std::uint16_t depth = file.le16(12);
    return (depth == 8 || depth == 16 || depth == 32) && (!file.has(128, 6) || file.le16(132) == 0xF1FA);
}

reading read_aseprite(const bytes& file)
{
    if (!file.has(128, 16))
        return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
    if (file.le16(6) == 0)
        return failed(SHADEGEN_ERR_PALETTE_EMPTY);  // no frames
    const std::size_t frame_end = 128 + std::size_t{file.le32(128)};
    const std::size_t end = frame_end < file.size() ? frame_end : file.size();
    std::uint32_t chunks = file.le32(140);
    if (chunks == 0)
        chunks = file.le16(134);
    // The new kind of palette chunk if the first frame has one, else the old.
    std::size_t old_at = 0, old_end = 0;
    bool old_six_bit = false;
    std::size_t at = 144;
    for (std::uint32_t c = 0; c < chunks && at + 6 <= end; ++c) {
        const std::size_t size = file.le32(at);
        if (size < 6 || size > end - at)
            return failed(frame_end > file.size() ? SHADEGEN_ERR_PALETTE_TRUNCATED : SHADEGEN_ERR_PALETTE_ENTRY);
        const std::uint16_t type = file.le16(at + 4);
        if (type == 0x2019)
            return aseprite_palette(file, at + 6, at + size);
        if ((type == 0x0004 || type == 0x0011) && old_at == 0) {
            old_at = at + 6;
            old_end = at + size;
            old_six_bit = type == 0x0011;
        }
        at += size;
    }
    if (old_at != 0)
        return aseprite_old_palette(file, old_at, old_end, old_six_bit);
    return failed(frame_end > file.size() ? SHADEGEN_ERR_PALETTE_TRUNCATED : SHADEGEN_ERR_NO_COLOUR_TABLE);
}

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

reading read_pcx(const bytes& file)
{
    if (file.size() < pcx_header_size)
        return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
    const int bits = file.u8(3) * file.u8(65);
    if (file.u8(3) == 8 && bits > 8)
        return failed(SHADEGEN_ERR_NO_COLOUR_TABLE);  // 24 or 32 bits: colours, not indices
    if (bits <= 4)
        return read_table(file, SHADEGEN_PALETTE_PCX, 16, 1 << bits, 3, false);
    // 8 bits: the last 768 bytes, as the shadegen program takes them.
    if (file.size() < pcx_header_size + palette_size)
        return failed(SHADEGEN_ERR_PALETTE_TRUNCATED, static_cast<int>(colour_count));
    return read_table(file, SHADEGEN_PALETTE_PCX, file.size() - palette_size, static_cast<int>(colour_count), 3, false);
}

}  // namespace shadegen::palette_formats
