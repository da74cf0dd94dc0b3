// Palettes kept as binary files.
//
//   Microsoft RIFF palette, little-endian:
//     0  "RIFF"  u32 size of the rest  "PAL "
//    12  chunks: 4-byte id, u32 size, data (padded to an even size); the
//        "data" chunk: u16 version (0x0300), u16 count, then count entries
//        of red, green, blue, flags
//
//   Adobe Swatch Exchange, big-endian:
//     0  "ASEF"  u16 major, u16 minor  u32 number of blocks
//    12  blocks: u16 type, u32 length, data. A swatch (type 1): u16 name
//        length in UTF-16 units, the name, a 4-byte colour model ("RGB ",
//        "Gray", "CMYK", "LAB "), its components as 32-bit floats (3, 1, 4,
//        3 of them), u16 swatch kind. Groups (0xC001, 0xC002) are skipped.
//
//   Told by their size alone, for files that are not text:
//     Adobe colour table  772 bytes: 256 colours, then u16 big-endian
//                         number of colours used, u16 transparent index
//     raw palette         3 n bytes, n = 1 to 256: red, green, blue
//     palette lump        k * 768 bytes, k >= 2: k palettes of 256 colours
#include <cstring>

#include "palette/palette_formats/formats.hpp"

namespace shadegen::palette_formats {
namespace {

constexpr std::size_t act_size = palette_size + 4;

// A swatch component, a float 0 to 1, to the nearest of 0 to 255; false
// for anything else (out of range, not a number).
bool unit_component(std::uint32_t bits, std::uint8_t& out)
{
    float v;  // memcpy, not bit_cast, which emscripten's library lacks
    static_assert(sizeof v == sizeof bits);
    std::memcpy(&v, &bits, sizeof v);
    if (!(v >= 0.0f && v <= 1.0f))
        return false;
    // To the nearest, halves up; not lround, which would need the maths library.
    const float scaled = v * 255.0f;
    const auto whole = static_cast<int>(scaled);
    out = static_cast<std::uint8_t>(scaled - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
    return true;
}

}  // namespace

bool is_riff_palette(const bytes& file) { return file.starts_with(0, "RIFF") && file.starts_with(8, "PAL "); }

reading read_riff_palette(const bytes& file)
{
    std::size_t at = 12;
    while (file.has(at, 8)) {
        const std::uint32_t size = file.le32(at + 4);
        if (!file.has(at + 8, size))
            return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
        if (file.starts_with(at, "data")) {
            if (size < 4)
                return failed(SHADEGEN_ERR_PALETTE_ENTRY);
            const int count = file.le16(at + 10);
            if (count == 0 || count > static_cast<int>(colour_count))
                return failed(count == 0 ? SHADEGEN_ERR_PALETTE_EMPTY : SHADEGEN_ERR_TOO_MANY_COLOURS, count);
            if (size < 4 + 4 * static_cast<std::size_t>(count))
                return failed(SHADEGEN_ERR_PALETTE_TRUNCATED, count);
            palette_builder built(SHADEGEN_PALETTE_RIFF);
            for (int i = 0; i < count; ++i) {
                const std::size_t entry = at + 12 + 4 * static_cast<std::size_t>(i);
                built.add(file.u8(entry), file.u8(entry + 1), file.u8(entry + 2));
            }
            return finish(built);
        }
        at += 8 + size + (size & 1);
    }
    return failed(at < file.size() ? SHADEGEN_ERR_PALETTE_TRUNCATED : SHADEGEN_ERR_PALETTE_EMPTY);
}

bool is_swatch_exchange(const bytes& file) { return file.starts_with(0, "ASEF"); }

reading read_swatch_exchange(const bytes& file)
{
    if (!file.has(0, 12))
        return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
    const std::uint32_t blocks = file.be32(8);
    palette_builder built(SHADEGEN_PALETTE_ASE);
    shadegen_status status = SHADEGEN_OK;
    std::size_t at = 12;
    for (std::uint32_t b = 0; b < blocks; ++b) {
        if (!file.has(at, 6) || !file.has(at + 6, file.be32(at + 2)))
            return failed(SHADEGEN_ERR_PALETTE_TRUNCATED, built.count());
        const std::size_t length = file.be32(at + 2), data = at + 6;
        at = data + length;
        if (file.be16(data - 6) != 0x0001)
            continue;  // a group's start or end
        // The swatch: its name, then its colour model and components.
        if (length < 2)
            return failed(SHADEGEN_ERR_PALETTE_ENTRY, built.count());
        const std::size_t model = data + 2 + 2 * std::size_t{file.be16(data)};
        if (model + 4 > data + length)
            return failed(SHADEGEN_ERR_PALETTE_ENTRY, built.count());
        const bool rgb = file.starts_with(model, "RGB "), gray = file.starts_with(model, "Gray");
        if (!rgb && !gray) {
            if (!file.starts_with(model, "CMYK") && !file.starts_with(model, "LAB "))
                return failed(SHADEGEN_ERR_PALETTE_ENTRY, built.count());
            status = SHADEGEN_ERR_COLOUR_MODEL;  // counted, but it has no one RGB colour
            built.add(0, 0, 0);
            continue;
        }
        const std::size_t components = rgb ? 3 : 1;
        if (model + 4 + 4 * components > data + length)
            return failed(SHADEGEN_ERR_PALETTE_ENTRY, built.count());
        std::uint8_t c[3];
        for (std::size_t j = 0; j < components; ++j)
            if (!unit_component(file.be32(model + 4 + 4 * j), c[j]))
                return failed(SHADEGEN_ERR_PALETTE_ENTRY, built.count());
        if (gray)
            c[1] = c[2] = c[0];
        built.add(c[0], c[1], c[2]);
    }
    return finish(built, status);
}

bool sized_format(std::size_t size, shadegen_palette_format& format)
{
    if (size == act_size)
        format = SHADEGEN_PALETTE_ACT;
    else if (size > 0 && size <= palette_size && size % 3 == 0)
        format = SHADEGEN_PALETTE_RAW;
    else if (size >= 2 * palette_size && size % palette_size == 0)
        format = SHADEGEN_PALETTE_LUMP;
    else
        return false;
    return true;
}

reading read_sized(const bytes& file, shadegen_palette_format format, int index)
{
    const int palettes = format == SHADEGEN_PALETTE_LUMP ? static_cast<int>(file.size() / palette_size) : 1;
    if (index < 0 || index >= palettes) {
        reading r = failed(SHADEGEN_ERR_NO_SUCH_PALETTE, static_cast<int>(colour_count));
        r.palettes = palettes;
        return r;
    }
    palette_builder built(format);
    int colours = format == SHADEGEN_PALETTE_RAW ? static_cast<int>(file.size() / 3) : static_cast<int>(colour_count);
    if (format == SHADEGEN_PALETTE_ACT) {
        colours = file.be16(palette_size);
        if (colours == 0 || colours > static_cast<int>(colour_count))
            return failed(SHADEGEN_ERR_PALETTE_ENTRY);
    }
    const std::span<const std::uint8_t> colour_bytes =
        file.at(static_cast<std::size_t>(index) * palette_size, 3 * static_cast<std::size_t>(colours));
    for (std::size_t i = 0; i < colour_bytes.size(); i += 3)
        built.add(colour_bytes[i], colour_bytes[i + 1], colour_bytes[i + 2]);
    reading r = finish(built);
    r.palettes = palettes;
    return r;
}

}  // namespace shadegen::palette_formats
