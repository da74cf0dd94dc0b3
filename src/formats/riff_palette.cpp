// Microsoft's RIFF palette, little-endian:
//
//     0  "RIFF"  u32 size of the rest  "PAL "
//    12  chunks: 4-byte id, u32 size, data (padded to an even size); the
//        "data" chunk: u16 version (0x0300), u16 count, then count entries
//        of red, green, blue, flags
#include "formats/reading.hpp"

namespace shadegen::formats {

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

}  // namespace shadegen::formats
