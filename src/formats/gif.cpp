// GIF, little-endian:
//
//     0  "GIF87a" or "GIF89a"
//     6  u16 screen width, u16 screen height, u8 flags (bit 7: a global
//        colour table of 2^(bits 0-2, plus 1) colours follows), u8
//        background, u8 aspect
//    13  [the global table: red, green, blue a colour]
//        then blocks:
//        0x21  an extension: u8 label, then sub-blocks (u8 size, that many
//              bytes; size 0 ends them). Label 0xF9, graphic control: size 4,
//              u8 flags (bit 0: a transparent index), u16 delay, u8 that index
//        0x2C  an image: u16 left, top, width, height, u8 flags (bit 7: a
//              local table, as above; bit 6: interlaced), [the local table],
//              u8 LZW minimum code size (1 to 8), sub-blocks of LZW codes
//        0x3B  the end
//
// The first image's pixels, placed on the screen (grown where the image
// reaches past it), are the picture; the rest of the screen, and pixels of
// the transparent index, are transparent. Its palette is the table its
// pixels index: its local one, or else the global one. Interlaced rows come
// in four passes: every 8th from row 0, every 8th from 4, every 4th from 2,
// every 2nd from 1.
//
// LZW: codes of (minimum + 1) bits, low bits first. Code 2^minimum clears
// the dictionary, the next one ends the data; each code after the first
// adds an entry (the previous code's string and this one's first byte), and
// codes grow a bit when the next entry reaches a power of two, up to 12
// bits, where the dictionary stays full until cleared.
#include <algorithm>

#include "formats/reading.hpp"

namespace shadegen::formats {
namespace {

constexpr std::size_t header_size = 13;
constexpr std::size_t descriptor_size = 10;
constexpr unsigned dictionary_size = 4096;

std::size_t table_bytes(std::uint8_t flags) { return (flags & 0x80) != 0 ? 3 * (std::size_t{2} << (flags & 7)) : 0; }

// Sub-blocks from `at`: the offset just past their end, or 0 if the file
// ends first.
std::size_t skip_sub_blocks(const bytes& file, std::size_t at)
{
    while (file.has(at, 1)) {
        const std::uint8_t size = file.u8(at);
        if (size == 0)
            return at + 1;
        at += 1 + std::size_t{size};
    }
    return 0;
}

// Where the first image is, and what the blocks before it said.
struct gif_layout {
    std::uint32_t screen_width = 0, screen_height = 0;
    std::size_t image = 0;  // the image descriptor's 0x2C
    std::uint32_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    bool has_transparent = false;
    std::uint8_t transparent = 0;
    std::size_t table = 0, table_size = 0;  // the colour table its pixels index
    std::size_t data = 0;                   // its LZW minimum code size

    std::uint32_t shown_width() const { return std::max(screen_width, left + width); }
    std::uint32_t shown_height() const { return std::max(screen_height, top + height); }
    bool covers_screen() const { return left == 0 && top == 0 && width == shown_width() && height == shown_height(); }
};

// Walks to the first image. Its status: OK; SHADEGEN_ERR_IMAGE_DIMENSIONS
// for a file whose blocks end without an image; TRUNCATED or DAMAGED.
shadegen_status read_layout(const bytes& file, gif_layout& out)
{
    if (!file.has(0, header_size))
        return SHADEGEN_ERR_IMAGE_TRUNCATED;
    gif_layout l;
    l.screen_width = file.le16(6);
    l.screen_height = file.le16(8);
    const std::uint8_t screen = file.u8(10);
    l.table = header_size;
    l.table_size = table_bytes(screen);
    std::size_t at = header_size + l.table_size;
    for (;;) {
        if (!file.has(at, 1))
            return SHADEGEN_ERR_IMAGE_TRUNCATED;
        const std::uint8_t block = file.u8(at);
        if (block == 0x3B)
            return SHADEGEN_ERR_IMAGE_DIMENSIONS;  // no image at all
        if (block == 0x2C)
            break;
        if (block != 0x21 || !file.has(at, 2))
            return block != 0x21 ? SHADEGEN_ERR_IMAGE_DAMAGED : SHADEGEN_ERR_IMAGE_TRUNCATED;
        if (file.u8(at + 1) == 0xF9 && file.has(at + 2, 5) && file.u8(at + 2) >= 4) {
            l.has_transparent = (file.u8(at + 3) & 1) != 0;
            l.transparent = file.u8(at + 6);
        }
        at = skip_sub_blocks(file, at + 2);
        if (at == 0)
            return SHADEGEN_ERR_IMAGE_TRUNCATED;
    }
    if (!file.has(at, descriptor_size))
        return SHADEGEN_ERR_IMAGE_TRUNCATED;
    l.image = at;
    l.left = file.le16(at + 1);
    l.top = file.le16(at + 3);
    l.width = file.le16(at + 5);
    l.height = file.le16(at + 7);
    const std::uint8_t flags = file.u8(at + 9);
    l.interlaced = (flags & 0x40) != 0;
    if ((flags & 0x80) != 0) {
        l.table = at + descriptor_size;
        l.table_size = table_bytes(flags);
    }
    l.data = at + descriptor_size + table_bytes(flags);
    if (l.width == 0 || l.height == 0)
        return SHADEGEN_ERR_IMAGE_DIMENSIONS;
    if (!within_limits(l.shown_width(), l.shown_height()))
        return SHADEGEN_ERR_IMAGE_TOO_LARGE;
    if (!file.has(l.data, 1) || !file.has(l.table, l.table_size))
        return SHADEGEN_ERR_IMAGE_TRUNCATED;
    if (file.u8(l.data) < 1 || file.u8(l.data) > 8)
        return SHADEGEN_ERR_IMAGE_DAMAGED;
    out = l;
    return SHADEGEN_OK;
}

// LZW codes from the sub-blocks that follow the minimum code size.
class code_reader {
public:
    code_reader(const bytes& file, std::size_t at) : file_(file), at_(at) {}

    // The next code of `size` bits; false when the sub-blocks end first.
    bool next(unsigned size, unsigned& code)
    {
        while (bits_ < size) {
            if (left_ == 0) {
                if (!file_.has(at_, 1) || file_.u8(at_) == 0)
                    return false;
                left_ = file_.u8(at_);
                ++at_;
                if (!file_.has(at_, left_))
                    return false;
            }
            buffer_ |= std::uint32_t{file_.u8(at_)} << bits_;
            ++at_;
            --left_;
            bits_ += 8;
        }
        code = buffer_ & ((1u << size) - 1);
        buffer_ >>= size;
        bits_ -= size;
        return true;
    }

private:
    const bytes& file_;
    std::size_t at_;
    std::size_t left_ = 0;  // bytes left in the current sub-block
    std::uint32_t buffer_ = 0;
    unsigned bits_ = 0;
};

// The dictionary, in the scratch space: each entry's previous entry, last
// byte, first byte and length; then the image's pixels in the order they
// are stored, before they go to their rows on the screen.
struct dictionary {
    std::uint16_t* prefix;
    std::uint8_t* suffix;
    std::uint8_t* first;
    std::uint16_t* length;
    std::uint8_t* stored;
};
constexpr std::size_t dictionary_bytes = dictionary_size * (2 + 1 + 1 + 2);

dictionary dictionary_in(std::span<std::uint8_t> scratch)
{
    // 16-bit arrays first, so that they are aligned as the scratch space is.
    std::uint8_t* at = scratch.data();
    dictionary d{};
    d.prefix = reinterpret_cast<std::uint16_t*>(at);
    d.length = reinterpret_cast<std::uint16_t*>(at + 2 * dictionary_size);
    d.suffix = at + 4 * dictionary_size;
    d.first = at + 5 * dictionary_size;
    d.stored = at + dictionary_bytes;
    return d;
}

// The screen row of stored row `row`: interlaced rows come in passes.
std::uint32_t screen_row(const gif_layout& l, std::uint32_t row)
{
    if (!l.interlaced)
        return row;
    constexpr std::uint32_t starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p) {
        const std::uint32_t in_pass = l.height > starts[p] ? (l.height - starts[p] + steps[p] - 1) / steps[p] : 0;
        if (row < in_pass)
            return starts[p] + row * steps[p];
        row -= in_pass;
    }
    return l.height;
}

// The stored pixels decoded so far (whole rows) to their place on the screen.
void place_rows(const gif_layout& l, const std::uint8_t* stored, std::size_t decoded, const image_buffers& out)
{
    const std::size_t screen_width = l.shown_width();
    for (std::uint32_t row = 0; row < l.height && std::size_t{row + 1} * l.width <= decoded; ++row) {
        const std::uint8_t* from = stored + std::size_t{row} * l.width;
        const std::size_t at = std::size_t{l.top + screen_row(l, row)} * screen_width + l.left;
        std::copy_n(from, l.width, out.pixels.begin() + static_cast<std::ptrdiff_t>(at));
        if (out.mask.empty())
            continue;
        for (std::uint32_t x = 0; x < l.width; ++x)
            out.mask[at + x] = l.has_transparent && from[x] == l.transparent ? 0 : 255;
    }
}

}  // namespace

bool is_gif(const bytes& file) { return file.starts_with(0, "GIF87a") || file.starts_with(0, "GIF89a"); }

reading read_gif_palette(const bytes& file)
{
    if (!file.has(0, header_size))
        return failed(SHADEGEN_ERR_PALETTE_TRUNCATED);
    const std::uint8_t screen = file.u8(10);
    const bool global = (screen & 0x80) != 0;
    const auto table = [&](std::size_t at, std::uint8_t flags) {
        return read_colour_table(file, SHADEGEN_PALETTE_GIF, at, 2 << (flags & 7), 3, false);
    };
    // The first image's own table if it has one; else the global one.
    std::size_t at = header_size + table_bytes(screen);
    while (file.has(at, 1)) {
        const std::uint8_t block = file.u8(at);
        if (block == 0x2C) {
            if (!file.has(at, descriptor_size))
                break;
            const std::uint8_t image = file.u8(at + 9);
            if ((image & 0x80) != 0)
                return table(at + descriptor_size, image);
            return global ? table(header_size, screen) : failed(SHADEGEN_ERR_NO_COLOUR_TABLE);
        }
        if (block != 0x21)
            break;
        // An extension: its label, then sub-blocks up to one of size 0.
        at += 2;
        while (file.has(at, 1) && file.u8(at) != 0)
            at += 1 + std::size_t{file.u8(at)};
        at += 1;
    }
    // No image, or blocks that end or go wrong before one: the global table
    // serves if there is one.
    if (global)
        return table(header_size, screen);
    const bool ended = file.has(at, 1) && file.u8(at) == 0x3B;
    return failed(ended             ? SHADEGEN_ERR_NO_COLOUR_TABLE
                  : file.has(at, 1) ? SHADEGEN_ERR_PALETTE_ENTRY
                                    : SHADEGEN_ERR_PALETTE_TRUNCATED);
}

shadegen_status describe_gif(const bytes& file, image_info& info)
{
    gif_layout l;
    if (const shadegen_status s = read_layout(file, l); s != SHADEGEN_OK)
        return s;
    info.width = l.shown_width();
    info.height = l.shown_height();
    info.kind = pixel_kind::indices;
    info.transparency = l.has_transparent || !l.covers_screen();
    info.scratch = dictionary_bytes + std::size_t{l.width} * l.height;
    return SHADEGEN_OK;
}

shadegen_status decode_gif(const bytes& file, const image_info& info, const inflater&, const image_buffers& out)
{
    gif_layout l;
    if (const shadegen_status s = read_layout(file, l); s != SHADEGEN_OK)
        return s;
    // The screen the image does not cover is transparent.
    std::fill(out.pixels.begin(), out.pixels.end(), l.has_transparent ? l.transparent : 0);
    std::fill(out.mask.begin(), out.mask.end(), std::uint8_t{0});

    const dictionary d = dictionary_in(out.scratch);
    const unsigned minimum = file.u8(l.data), clear = 1u << minimum, end = clear + 1;
    for (unsigned i = 0; i < clear; ++i) {
        d.suffix[i] = d.first[i] = static_cast<std::uint8_t>(i);
        d.length[i] = 1;
        d.prefix[i] = 0;
    }
    code_reader codes(file, l.data + 1);
    const std::size_t count = std::size_t{l.width} * l.height;
    std::size_t decoded = 0;
    unsigned size = minimum + 1, next = end + 1, code = 0;
    int previous = -1;
    shadegen_status status = SHADEGEN_OK;
    while (decoded < count) {
        if (!codes.next(size, code) || code == end) {
            status = SHADEGEN_ERR_IMAGE_TRUNCATED;  // the data ends before the image does
            break;
        }
        if (code == clear) {
            size = minimum + 1;
            next = end + 1;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code >= clear) {
                status = SHADEGEN_ERR_IMAGE_DAMAGED;
                break;
            }
            d.stored[decoded++] = static_cast<std::uint8_t>(code);
            previous = static_cast<int>(code);
            continue;
        }
        if (code > next || (code == next && next == dictionary_size)) {
            status = SHADEGEN_ERR_IMAGE_DAMAGED;
            break;
        }
        const auto before = static_cast<unsigned>(previous);
        if (next < dictionary_size) {
            // The new entry: the previous string and this one's first byte
            // (its own first byte, when it is the entry being made).
            d.prefix[next] = static_cast<std::uint16_t>(before);
            d.suffix[next] = code == next ? d.first[before] : d.first[code];
            d.first[next] = d.first[before];
            d.length[next] = static_cast<std::uint16_t>(d.length[before] + 1);
            ++next;
            if (next == 1u << size && size < 12)
                ++size;
        }
        // The code's string, written backwards from its last byte, as far
        // as the image goes.
        const std::size_t length = d.length[code];
        unsigned e = code;
        for (std::size_t k = length; k-- > 0; e = d.prefix[e])
            if (decoded + k < count)
                d.stored[decoded + k] = d.suffix[e];
        decoded = std::min(decoded + length, count);
        previous = static_cast<int>(code);
    }
    place_rows(l, d.stored, decoded, out);
    (void)info;
    return status;
}

}  // namespace shadegen::formats
