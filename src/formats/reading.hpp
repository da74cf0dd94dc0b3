#pragma once

// What the format readers share: a bounds-checked reader of a file's bytes,
// the palette a reader fills (counting colours past 256), and each format's
// functions, which the table in format_list.cpp lists. Each reader checks
// its input before it writes anything and says what is wrong as a status.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "formats/formats.hpp"
#include "formats/image.hpp"

namespace shadegen::formats {

// Bytes of a file at offsets, each read checked against the file's end.
class bytes {
public:
    explicit bytes(std::span<const std::uint8_t> file) : file_(file) {}

    std::span<const std::uint8_t> all() const { return file_; }
    std::size_t size() const { return file_.size(); }
    bool has(std::size_t at, std::size_t count) const { return at <= file_.size() && count <= file_.size() - at; }
    // A view of `count` bytes at `at`; has(at, count) must hold.
    std::span<const std::uint8_t> at(std::size_t at, std::size_t count) const { return file_.subspan(at, count); }
    bool starts_with(std::size_t at, std::string_view text) const
    {
        return has(at, text.size()) && std::memcmp(file_.data() + at, text.data(), text.size()) == 0;
    }
    // Little- and big-endian numbers; has() must hold for them.
    std::uint8_t u8(std::size_t at) const { return file_[at]; }
    std::uint16_t le16(std::size_t at) const { return static_cast<std::uint16_t>(file_[at] | file_[at + 1] << 8); }
    std::uint32_t le32(std::size_t at) const { return le16(at) | static_cast<std::uint32_t>(le16(at + 2)) << 16; }
    std::uint16_t be16(std::size_t at) const { return static_cast<std::uint16_t>(file_[at] << 8 | file_[at + 1]); }
    std::uint32_t be32(std::size_t at) const { return static_cast<std::uint32_t>(be16(at)) << 16 | be16(at + 2); }

private:
    std::span<const std::uint8_t> file_;
};

// The palette a reader fills, colour by colour: it keeps the first 256
// and counts every colour given, so that a file of too many can say how
// many it has.
class palette_builder {
public:
    explicit palette_builder(shadegen_palette_format format) { result_.format = format; }

    void add(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        if (count_ < static_cast<int>(colour_count)) {
            std::uint8_t* at = result_.palette.bytes.data() + 3 * count_;
            at[0] = r;
            at[1] = g;
            at[2] = b;
        }
        ++count_;
    }
    // Colour `index` (0..255), for formats that place colours where they
    // say; the palette holds as many as its highest placed entry.
    void put(std::size_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        std::uint8_t* at = result_.palette.bytes.data() + 3 * index;
        at[0] = r;
        at[1] = g;
        at[2] = b;
        if (static_cast<int>(index) >= count_)
            count_ = static_cast<int>(index) + 1;
    }
    // Says the file holds `count` colours, whatever was added.
    void claim(int count) { count_ = count; }

    int count() const { return count_; }
    // The palette, once count() is 1 to 256; black past its colours.
    const palette_file& result()
    {
        result_.colours = count_;
        for (std::size_t i = 3 * static_cast<std::size_t>(count_); i < palette_size; ++i)
            result_.palette.bytes[i] = 0;
        return result_;
    }

private:
    palette_file result_;
    int count_ = 0;
};

// The status of a reading that counted `count` colours.
inline shadegen_status count_status(int count)
{
    if (count == 0)
        return SHADEGEN_ERR_PALETTE_EMPTY;
    return count > static_cast<int>(colour_count) ? SHADEGEN_ERR_TOO_MANY_COLOURS : SHADEGEN_OK;
}

// What a format's palette reader gives: the palette when the status is OK,
// and what it learned of the file whatever the status.
struct reading {
    shadegen_status status = SHADEGEN_OK;
    int colours = 0;
    int palettes = 1;
    palette_file palette;
};

// Finishes a reading from a builder, with `status` unless the count says
// otherwise.
inline reading finish(palette_builder& built, shadegen_status status = SHADEGEN_OK)
{
    reading r;
    r.colours = built.count();
    r.status = status != SHADEGEN_OK ? status : count_status(built.count());
    if (r.status == SHADEGEN_OK)
        r.palette = built.result();
    return r;
}

inline reading failed(shadegen_status status, int colours = 0)
{
    reading r;
    r.status = status;
    r.colours = colours;
    return r;
}

// A colour table of `count` entries of `stride` bytes at `at`, the first
// three red, green, blue (or, `bgr`, blue, green, red).
reading read_colour_table(const bytes& file, shadegen_palette_format format, std::size_t at, int count,
                          std::size_t stride, bool bgr);

// 6-bit components as 8-bit ones that give them back when shifted right by 2.
inline std::uint8_t widen_six_bit(std::uint8_t six)
{
    return static_cast<std::uint8_t>((six & 63) << 2 | (six & 63) >> 4);
}

// Whether an image of `width` x `height` is within the limits.
inline bool within_limits(std::uint64_t width, std::uint64_t height)
{
    return width <= max_side && height <= max_side && width * height <= max_pixels;
}

// Each format's functions. An image format recognises its signature in
// the first bytes, reads its palette, and describes and decodes its pixels
// (image.hpp says how); a palette format only reads a palette.
bool is_png(const bytes& file);
reading read_png_palette(const bytes& file);
shadegen_status describe_png(const bytes& file, image_info& info);
shadegen_status decode_png(const bytes& file, const image_info& info, const inflater& inflate,
                           const image_buffers& out);

bool is_gif(const bytes& file);
reading read_gif_palette(const bytes& file);
shadegen_status describe_gif(const bytes& file, image_info& info);
shadegen_status decode_gif(const bytes& file, const image_info& info, const inflater& inflate,
                           const image_buffers& out);

bool is_bmp(const bytes& file);
reading read_bmp_palette(const bytes& file);
shadegen_status describe_bmp(const bytes& file, image_info& info);
shadegen_status decode_bmp(const bytes& file, const image_info& info, const inflater& inflate,
                           const image_buffers& out);

bool is_aseprite(const bytes& file);
reading read_aseprite_palette(const bytes& file);
shadegen_status describe_aseprite(const bytes& file, image_info& info);
shadegen_status decode_aseprite(const bytes& file, const image_info& info, const inflater& inflate,
                                const image_buffers& out);

bool is_pcx(const bytes& file);
reading read_pcx_palette(const bytes& file);
shadegen_status describe_pcx(const bytes& file, image_info& info);
shadegen_status decode_pcx(const bytes& file, const image_info& info, const inflater& inflate,
                           const image_buffers& out);
// The zlib streams of the images that keep their pixels in them.
shadegen_status png_stream(const bytes& file, int stream, stream_parts& parts, std::size_t& inflated);
shadegen_status aseprite_stream(const bytes& file, int stream, stream_parts& parts, std::size_t& inflated);

// Binary palette files: RIFF and ASE by their signatures, the rest by their
// sizes alone.
bool is_riff_palette(const bytes& file);
reading read_riff_palette(const bytes& file);
bool is_swatch_exchange(const bytes& file);
reading read_swatch_exchange(const bytes& file);
// Which size-told format a file of `size` bytes is, if any.
bool sized_format(std::size_t size, shadegen_palette_format& format);
reading read_sized(const bytes& file, shadegen_palette_format format, int index);

// Text palettes: which format a text file is by its first lines, if any,
// and reading it. Text has no control characters but tabs and line ends;
// any other byte may be in a name, whatever its encoding.
bool is_text(std::span<const std::uint8_t> file);
bool text_format(std::span<const std::uint8_t> file, shadegen_palette_format& format);
reading read_text(std::span<const std::uint8_t> file, shadegen_palette_format format);

}  // namespace shadegen::formats
