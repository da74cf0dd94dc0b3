// Aseprite, little-endian:
//
//     0  u32 file size, u16 0xA5E0, u16 frames, u16 width, u16 height, u16
//        colour depth (8 indexed, 16 grey, 32 RGBA), u32 flags (bit 0: the
//        layers' opacity is valid), u16 speed, 8 bytes, u8 the transparent
//        index of an indexed sprite, 3 bytes, u16 colours, ... to byte 128
//   128  frames: u32 bytes, u16 0xF1FA, u16 chunks, u16 duration, 2 bytes,
//        u32 chunks (when 0, the u16 counts); then chunks: u32 size (these 6
//        bytes too), u16 type, data:
//        0x2004  a layer: u16 flags (1 visible, 8 background), u16 type (0
//                pixels, 1 group, 2 tiles), u16 child level (under the last
//                layer of one level less), 6 bytes, u8 opacity, 3 bytes, name
//        0x2005  a cel: u16 layer index, i16 x, i16 y, u8 opacity, u16 type
//                (0 raw, 1 linked, 2 compressed, 3 tiles), i16 z-index, 5
//                bytes; raw and compressed: u16 width, u16 height, then the
//                pixels (a byte each in an indexed sprite) as they are or as
//                one zlib stream
//        0x2019  the palette: u32 colours, u32 first, u32 last, 8 bytes, then
//                for each of first..last u16 flags (1: a name follows), red,
//                green, blue, alpha, [u16 length, name]
//        0x0004, 0x0011  old palettes (components 0 to 63 in 0x0011): u16
//                packets of u8 entries skipped, u8 colours (0: 256), then
//                red, green, blue of each
//
// The picture is the first frame of an indexed sprite: its cels on visible
// layers (in visible groups) of pixels, drawn in the order of their layer
// index plus their z-index (the larger z-index in front where two meet),
// each pixel but the transparent index drawn over what is below; on the
// background layer every pixel is drawn. The canvas starts transparent.
// Opacity is all or nothing here, as indices cannot be blended: a cel or
// layer of opacity 0 is not drawn, any other is drawn whole. Linked cels
// (which the first frame cannot have) and tile layers are not drawn.
#include <algorithm>
#include <memory>
#include <new>

#include "formats/reading.hpp"

namespace shadegen::formats {
namespace {

constexpr std::size_t header_size = 128;
constexpr std::size_t frame_header_size = 16;
constexpr std::size_t chunk_header_size = 6;
constexpr std::size_t cel_header_size = 16;
constexpr unsigned deepest_group = 255;

enum : std::uint16_t { layer_chunk = 0x2004, cel_chunk = 0x2005 };
enum : std::uint16_t { raw_cel = 0, compressed_cel = 2 };

// The first frame's chunks, in order.
class chunk_walker {
public:
    explicit chunk_walker(const bytes& file) : file_(file)
    {
        const std::size_t frame_end = header_size + std::size_t{file.le32(header_size)};
        end_ = std::min(frame_end, file.size());
        left_ = file.le32(header_size + 12);
        if (left_ == 0)
            left_ = file.le16(header_size + 6);
    }

    // The next chunk; false after the last, or when one does not fit in
    // the frame (`broken` then says so).
    bool next(std::size_t& at, std::size_t& size, std::uint16_t& type)
    {
        if (left_ == 0 || !file_.has(at_, chunk_header_size) || at_ + chunk_header_size > end_)
            return false;
        size = file_.le32(at_);
        if (size < chunk_header_size || size > end_ - at_) {
            broken_ = true;
            return false;
        }
        at = at_;
        type = file_.le16(at_ + 4);
        at_ += size;
        --left_;
        return true;
    }
    bool broken() const { return broken_; }

private:
    const bytes& file_;
    std::size_t at_ = header_size + frame_header_size, end_ = 0;
    std::uint32_t left_ = 0;
    bool broken_ = false;
};

// A cel's picture: where it goes, its size, and its pixels' place.
struct cel {
    std::size_t chunk = 0;
    std::uint16_t layer = 0;
    std::int32_t x = 0, y = 0;
    std::uint8_t opacity = 0;
    std::uint16_t type = 0;
    std::int32_t z = 0;
    std::uint32_t width = 0, height = 0;
    std::size_t data = 0, data_size = 0;
};

// The cel of the chunk at `at` (of `size` bytes), checked against the
// chunk and the limits; false when the chunk is too short for its header.
shadegen_status read_cel(const bytes& file, std::size_t at, std::size_t size, cel& out)
{
    if (size < chunk_header_size + cel_header_size)
        return SHADEGEN_ERR_IMAGE_DAMAGED;
    const std::size_t d = at + chunk_header_size;
    cel c;
    c.chunk = at;
    c.layer = file.le16(d);
    c.x = static_cast<std::int16_t>(file.le16(d + 2));
    c.y = static_cast<std::int16_t>(file.le16(d + 4));
    c.opacity = file.u8(d + 6);
    c.type = file.le16(d + 7);
    c.z = static_cast<std::int16_t>(file.le16(d + 9));
    if (c.type == raw_cel || c.type == compressed_cel) {
        if (size < chunk_header_size + cel_header_size + 4)
            return SHADEGEN_ERR_IMAGE_DAMAGED;
        c.width = file.le16(d + cel_header_size);
        c.height = file.le16(d + cel_header_size + 2);
        c.data = d + cel_header_size + 4;
        c.data_size = at + size - c.data;
        if (!within_limits(c.width, c.height))
            return SHADEGEN_ERR_IMAGE_TOO_LARGE;
        if (c.type == raw_cel && c.data_size < std::size_t{c.width} * c.height)
            return SHADEGEN_ERR_IMAGE_TRUNCATED;
        constexpr std::size_t most_inflated_per_byte = 1032;  // as deflate makes at most
        if (c.type == compressed_cel && (c.data_size + 1) * most_inflated_per_byte < std::size_t{c.width} * c.height)
            return SHADEGEN_ERR_IMAGE_TRUNCATED;
    }
    out = c;
    return SHADEGEN_OK;
}

// What the first frame holds, every cel checked: how many layers and cels,
// the largest compressed cel, and the compressed cels (the streams).
struct frame_facts {
    std::size_t layers = 0, cels = 0, largest = 0;
    int streams = 0;
};

shadegen_status read_frame(const bytes& file, frame_facts& out)
{
    if (!file.has(header_size, frame_header_size))
        return SHADEGEN_ERR_IMAGE_TRUNCATED;
    if (file.le16(header_size + 4) != 0xF1FA)
        return SHADEGEN_ERR_IMAGE_DAMAGED;
    frame_facts f;
    chunk_walker chunks(file);
    std::size_t at = 0, size = 0;
    std::uint16_t type = 0;
    while (chunks.next(at, size, type)) {
        if (type == layer_chunk) {
            if (size < chunk_header_size + 16)
                return SHADEGEN_ERR_IMAGE_DAMAGED;
            if (file.le16(at + chunk_header_size + 4) > deepest_group)
                return SHADEGEN_ERR_IMAGE_KIND;
            ++f.layers;
        } else if (type == cel_chunk) {
            cel c;
            if (const shadegen_status s = read_cel(file, at, size, c); s != SHADEGEN_OK)
                return s;
            ++f.cels;
            if (c.type == compressed_cel) {
                ++f.streams;
                f.largest = std::max(f.largest, std::size_t{c.width} * c.height);
            }
        }
    }
    if (chunks.broken())
        return file.size() < header_size + std::size_t{file.le32(header_size)} ? SHADEGEN_ERR_IMAGE_TRUNCATED
                                                                               : SHADEGEN_ERR_IMAGE_DAMAGED;
    out = f;
    return SHADEGEN_OK;
}

shadegen_status read_layout(const bytes& file, frame_facts& facts)
{
    if (!file.has(0, header_size))
        return SHADEGEN_ERR_IMAGE_TRUNCATED;
    const std::uint16_t depth = file.le16(12);
    if (depth != 8)
        return SHADEGEN_ERR_IMAGE_KIND;  // grey or RGBA: colours
    const std::uint32_t width = file.le16(8), height = file.le16(10);
    if (file.le16(6) == 0 || width == 0 || height == 0)
        return SHADEGEN_ERR_IMAGE_DIMENSIONS;
    if (!within_limits(width, height))
        return SHADEGEN_ERR_IMAGE_TOO_LARGE;
    return read_frame(file, facts);
}

// Where the cels and layers go in the scratch space: the cels to draw,
// then a byte a layer, then room for the largest cel's pixels.
struct cel_order {
    std::size_t chunk;
    std::int32_t key;  // layer index plus z-index
    std::int32_t z;
    int stream;  // its zlib stream, if it is compressed: the compressed cels in the order of their chunks
};
enum : std::uint8_t { drawn_layer = 1, background_layer = 2 };

std::size_t cel_list_bytes(std::size_t cels) { return alignof(cel_order) + cels * sizeof(cel_order); }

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
                built.put(index, widen_six_bit(r), widen_six_bit(g), widen_six_bit(b));
            else
                built.put(index, r, g, b);
        }
    }
    return finish(built);
}

}  // namespace

bool is_aseprite(const bytes& file)
{
    if (!file.has(0, 14) || file.le16(4) != 0xA5E0)
        return false;
    const std::uint16_t depth = file.le16(12);
    return (depth == 8 || depth == 16 || depth == 32) && (!file.has(128, 6) || file.le16(132) == 0xF1FA);
}

reading read_aseprite_palette(const bytes& file)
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

shadegen_status describe_aseprite(const bytes& file, image_info& info)
{
    frame_facts f;
    if (const shadegen_status s = read_layout(file, f); s != SHADEGEN_OK)
        return s;
    info.width = file.le16(8);
    info.height = file.le16(10);
    info.kind = pixel_kind::indices;
    info.transparency = true;
    info.scratch = cel_list_bytes(f.cels) + f.layers + f.largest;
    info.streams = f.streams;
    return SHADEGEN_OK;
}

shadegen_status aseprite_stream(const bytes& file, int stream, stream_parts& parts, std::size_t& inflated)
{
    frame_facts f;
    if (const shadegen_status s = read_layout(file, f); s != SHADEGEN_OK)
        return s;
    chunk_walker chunks(file);
    std::size_t at = 0, size = 0;
    std::uint16_t type = 0;
    for (int k = 0; chunks.next(at, size, type);) {
        cel c;
        if (type != cel_chunk || read_cel(file, at, size, c) != SHADEGEN_OK || c.type != compressed_cel)
            continue;
        if (k++ == stream) {
            parts = stream_parts::single(file.at(c.data, c.data_size));
            inflated = std::size_t{c.width} * c.height;
            return SHADEGEN_OK;
        }
    }
    return SHADEGEN_ERR_BUFFER_SIZE;
}

shadegen_status decode_aseprite(const bytes& file, const image_info& info, const inflater& inflate,
                                const image_buffers& out)
{
    frame_facts f;
    if (const shadegen_status s = read_layout(file, f); s != SHADEGEN_OK)
        return s;
    const bool layer_opacity = (file.le32(14) & 1) != 0;
    const std::uint8_t transparent = file.u8(28);

    // The layers: which are drawn (visible, in visible groups, of pixels,
    // not wholly transparent), and which is the background.
    void* list = out.scratch.data();
    std::size_t room = out.scratch.size();
    list = std::align(alignof(cel_order), f.cels * sizeof(cel_order), list, room);
    auto* const cels = static_cast<cel_order*>(list);
    std::uint8_t* const layers = out.scratch.data() + cel_list_bytes(f.cels);
    const std::span<std::uint8_t> cel_pixels = out.scratch.subspan(cel_list_bytes(f.cels) + f.layers, f.largest);
    bool group_visible[deepest_group + 2] = {true};
    std::size_t layer_count = 0, cel_count = 0;
    chunk_walker layer_chunks(file);
    std::size_t at = 0, size = 0;
    std::uint16_t type = 0;
    while (layer_chunks.next(at, size, type)) {
        if (type != layer_chunk)
            continue;
        const std::size_t d = at + chunk_header_size;
        const std::uint16_t flags = file.le16(d), kind = file.le16(d + 2), level = file.le16(d + 4);
        const bool visible = (flags & 1) != 0 && group_visible[level];
        group_visible[level + 1] = visible;
        const bool opaque_enough = !layer_opacity || file.u8(d + 12) != 0;
        layers[layer_count++] = static_cast<std::uint8_t>((visible && kind == 0 && opaque_enough ? drawn_layer : 0) |
                                                          ((flags & 8) != 0 ? background_layer : 0));
    }
    chunk_walker cel_chunks(file);
    for (int stream = 0; cel_chunks.next(at, size, type);) {
        cel c;
        if (type != cel_chunk || read_cel(file, at, size, c) != SHADEGEN_OK)
            continue;
        const int its_stream = c.type == compressed_cel ? stream++ : -1;
        if (c.layer >= layer_count || (layers[c.layer] & drawn_layer) == 0 || c.opacity == 0 ||
            (c.type != raw_cel && c.type != compressed_cel))
            continue;
        new (cels + cel_count++) cel_order{at, c.layer + c.z, c.z, its_stream};
    }
    std::sort(cels, cels + cel_count, [](const cel_order& a, const cel_order& b) {
        if (a.key != b.key)
            return a.key < b.key;
        return a.z != b.z ? a.z < b.z : a.chunk < b.chunk;
    });

    std::fill(out.pixels.begin(), out.pixels.end(), transparent);
    std::fill(out.mask.begin(), out.mask.end(), std::uint8_t{0});
    for (std::size_t i = 0; i < cel_count; ++i) {
        cel c;
        read_cel(file, cels[i].chunk, file.le32(cels[i].chunk), c);
        const std::size_t count = std::size_t{c.width} * c.height;
        std::span<const std::uint8_t> pixels = file.at(c.data, std::min(count, c.data_size));
        if (c.type == compressed_cel) {
            const std::span<std::uint8_t> into = cel_pixels.first(count);
            if (const shadegen_status s = inflate.inflate(inflate.context, cels[i].stream,
                                                          stream_parts::single(file.at(c.data, c.data_size)), into);
                s != SHADEGEN_OK)
                return s;
            pixels = into;
        }
        const bool background = (layers[c.layer] & background_layer) != 0;
        for (std::uint32_t y = 0; y < c.height; ++y) {
            const std::int64_t to_y = std::int64_t{c.y} + y;
            if (to_y < 0 || to_y >= std::int64_t{info.height})
                continue;
            for (std::uint32_t x = 0; x < c.width; ++x) {
                const std::int64_t to_x = std::int64_t{c.x} + x;
                const std::uint8_t value = pixels[std::size_t{y} * c.width + x];
                if (to_x < 0 || to_x >= std::int64_t{info.width} || (value == transparent && !background))
                    continue;
                const std::size_t at = static_cast<std::size_t>(to_y) * info.width + static_cast<std::size_t>(to_x);
                out.pixels[at] = value;
                out.mask[at] = 255;
            }
        }
    }
    return SHADEGEN_OK;
}

}  // namespace shadegen::formats
