// Palettes told by their size alone, for files that are not text:
//
//   Adobe colour table  772 bytes: 256 colours, then u16 big-endian number
//                       of colours used, u16 transparent index
//   raw palette         3 n bytes, n = 1 to 256: red, green, blue
//   palette lump        k * 768 bytes, k >= 2: k palettes of 256 colours
#include "formats/reading.hpp"

namespace shadegen::formats {
namespace {

constexpr std::size_t act_size = palette_size + 4;

}  // namespace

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

}  // namespace shadegen::formats
