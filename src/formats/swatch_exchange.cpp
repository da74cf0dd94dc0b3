// Adobe Swatch Exchange, big-endian:
//
//     0  "ASEF"  u16 major, u16 minor  u32 number of blocks
//    12  blocks: u16 type, u32 length, data. A swatch (type 1): u16 name
//        length in UTF-16 units, the name, a 4-byte colour model ("RGB ",
//        "Gray", "CMYK", "LAB "), its components as 32-bit floats (3, 1, 4,
//        3 of them), u16 swatch kind. Groups (0xC001, 0xC002) are skipped.
#include <cstring>

#include "formats/reading.hpp"

namespace shadegen::formats {
namespace {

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

}  // namespace shadegen::formats
