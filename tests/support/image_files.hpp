#pragma once

// Builds image files of every kind the readers decode, byte by byte, from
// pixels (palette indices) and a palette: PNG, GIF, BMP and Aseprite here,
// PCX in pcx_builder.hpp. Each builder writes a well-formed file of what it
// is given; tests spoil the bytes afterwards where they need a broken one.
// Zlib streams are stored blocks unless a test hands in a compressor.

#include <algorithm>
#include <functional>
#include <map>

#include "palette_files.hpp"

namespace shadegen::testing {

using compressor = std::function<file_bytes(const file_bytes&)>;

inline std::uint32_t adler32_of(const file_bytes& data)
{
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// A zlib stream of stored (uncompressed) blocks.
inline file_bytes stored_zlib(const file_bytes& data)
{
    file_bytes out = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(data.size() - at, 65535);
        out.push_back(at + n == data.size() ? 1 : 0);
        put_le16(out, static_cast<unsigned>(n));
        put_le16(out, ~static_cast<unsigned>(n) & 0xFFFF);
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < data.size());
    put_be32(out, adler32_of(data));
    return out;
}

// Numbers written over a file's bytes at `at`.
inline void put_be32_at(file_bytes& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
inline void put_le32_at(file_bytes& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(v >> (8 * i));
}

inline file_bytes compressed(const compressor& deflate, const file_bytes& data)
{
    return deflate ? deflate(data) : stored_zlib(data);
}

// Indices packed `depth` bits each, the first in the high bits.
inline file_bytes packed(const std::uint8_t* indices, std::size_t count, unsigned depth)
{
    file_bytes out((count * depth + 7) / 8, 0);
    for (std::size_t x = 0; x < count; ++x)
        out[x * depth / 8] = static_cast<std::uint8_t>(out[x * depth / 8] | (indices[x] & ((1u << depth) - 1))
                                                                                << (8 - depth - x * depth % 8));
    return out;
}

// ---- PNG ----

struct png_spec {
    std::uint32_t width = 1, height = 1;
    std::uint8_t depth = 8;        // 1, 2, 4 or 8
    std::uint8_t colour_type = 3;  // 3 indexed; 2 true colour, 3 bytes a pixel
    bool interlaced = false;
    colours palette;                   // the PLTE chunk, when indexed
    std::vector<std::uint8_t> pixels;  // width * height indices (or colours), rows from the top
    std::vector<std::uint8_t> alpha;   // a tRNS chunk, when not empty
    int filter = -1;                   // each row's filter: -1 for 0 to 4 in turn
    std::size_t idat_parts = 1;        // IDAT chunks the stream is cut into
    compressor deflate;                // stored blocks when empty
};

// A row filtered against the one above; `left` bytes back is the byte to the left.
inline file_bytes png_filtered(unsigned filter, const file_bytes& row, const file_bytes& above, std::size_t left)
{
    file_bytes out = {static_cast<std::uint8_t>(filter)};
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int a = i >= left ? row[i - left] : 0, b = above.empty() ? 0 : above[i],
                  c = i >= left && !above.empty() ? above[i - left] : 0;
        int predicted = 0;
        if (filter == 1)
            predicted = a;
        else if (filter == 2)
            predicted = b;
        else if (filter == 3)
            predicted = (a + b) / 2;
        else if (filter == 4) {
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        out.push_back(static_cast<std::uint8_t>(row[i] - predicted));
    }
    return out;
}

inline file_bytes png_file(const png_spec& image)
{
    struct pass {
        std::uint32_t x, y, dx, dy;
    };
    const std::vector<pass> passes = image.interlaced
                                         ? std::vector<pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                         : std::vector<pass>{{0, 0, 1, 1}};
    const bool indexed = image.colour_type == 3;
    const std::size_t bytes_per_pixel = indexed ? 1 : 3;
    file_bytes data;
    unsigned row_number = 0;
    for (const pass& p : passes) {
        file_bytes above;
        for (std::uint32_t y = p.y; y < image.height; y += p.dy) {
            std::vector<std::uint8_t> values;
            for (std::uint32_t x = p.x; x < image.width; x += p.dx)
                for (std::size_t j = 0; j < bytes_per_pixel; ++j)
                    values.push_back(image.pixels[(std::size_t{y} * image.width + x) * bytes_per_pixel + j]);
            if (values.empty())
                break;
            const file_bytes row =
                indexed ? packed(values.data(), values.size(), image.depth) : file_bytes(values.begin(), values.end());
            const unsigned filter = image.filter >= 0 ? static_cast<unsigned>(image.filter) : row_number++ % 5;
            const file_bytes line = png_filtered(filter, row, above, bytes_per_pixel);
            data.insert(data.end(), line.begin(), line.end());
            above = row;
        }
    }
    file_bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file_bytes ihdr;
    put_be32(ihdr, image.width);
    put_be32(ihdr, image.height);
    ihdr.insert(ihdr.end(), {image.depth, image.colour_type, 0, 0, static_cast<std::uint8_t>(image.interlaced)});
    put_png_chunk(out, "IHDR", ihdr);
    if (indexed) {
        file_bytes plte;
        put_rgb(plte, image.palette);
        put_png_chunk(out, "PLTE", plte);
    }
    if (!image.alpha.empty())
        put_png_chunk(out, "tRNS", file_bytes(image.alpha.begin(), image.alpha.end()));
    const file_bytes zlib = compressed(image.deflate, data);
    const std::size_t part = std::max<std::size_t>(1, (zlib.size() + image.idat_parts - 1) / image.idat_parts);
    for (std::size_t at = 0; at < zlib.size(); at += part)
        put_png_chunk(out, "IDAT",
                      file_bytes(zlib.begin() + static_cast<std::ptrdiff_t>(at),
                                 zlib.begin() + static_cast<std::ptrdiff_t>(std::min(at + part, zlib.size()))));
    put_png_chunk(out, "IEND", {});
    return out;
}

// An indexed PNG of one row, indices 0, 1, 2 ... of `cs`; or, with
// colour_type 2, a true-colour one with no palette.
inline file_bytes png_file(const colours& cs, std::uint8_t colour_type = 3)
{
    png_spec image;
    image.width = cs.empty() ? 1 : static_cast<std::uint32_t>(cs.size());
    image.colour_type = colour_type;
    image.palette = cs;
    for (std::uint32_t x = 0; x < image.width; ++x)
        for (int j = 0; j < (colour_type == 3 ? 1 : 3); ++j)
            image.pixels.push_back(static_cast<std::uint8_t>(x));
    image.filter = 0;
    return png_file(image);
}

// ---- GIF ----

struct gif_image {
    std::uint16_t screen_width = 0, screen_height = 0;  // 0: as the image reaches
    std::uint16_t left = 0, top = 0, width = 1, height = 1;
    colours global, local;  // either may be empty; padded to a power of two
    bool interlaced = false;
    int transparent = -1;              // a transparent index, in a graphic control extension
    std::vector<std::uint8_t> pixels;  // width * height indices, rows from the top
    unsigned minimum_code_size = 0;    // 0: as the tables' size needs, at least 2
};

// GIF's LZW: codes as wide as the decoder reads them, a clear code first
// and whenever the dictionary is full.
inline file_bytes gif_lzw(const std::vector<std::uint8_t>& pixels, unsigned minimum)
{
    const unsigned clear = 1u << minimum;
    file_bytes out;
    std::uint32_t buffer = 0;
    unsigned bits = 0, next = clear + 2, size = minimum + 1;
    std::map<std::uint32_t, unsigned> dictionary;
    const auto write = [&](unsigned code) {
        buffer |= code << bits;
        bits += size;
        while (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
            buffer >>= 8;
            bits -= 8;
        }
    };
    write(clear);
    unsigned prefix = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const std::uint32_t key = prefix << 8 | pixels[i];
        if (const auto found = dictionary.find(key); found != dictionary.end()) {
            prefix = found->second;
            continue;
        }
        write(prefix);
        dictionary[key] = next++;
        if (next > (1u << size) && size < 12)
            ++size;
        if (next == 4096) {
            write(clear);
            dictionary.clear();
            next = clear + 2;
            size = minimum + 1;
        }
        prefix = pixels[i];
    }
    write(prefix);
    // The decoder makes an entry for this last code too: it may widen the
    // end code.
    if (++next > (1u << size) && size < 12)
        ++size;
    write(clear + 1);
    if (bits > 0)
        out.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
    return out;
}

inline unsigned gif_table_bits(std::size_t count)
{
    unsigned bits = 0;
    while ((2u << bits) < count)
        ++bits;
    return bits;
}

inline void put_gif_table(file_bytes& out, colours cs)
{
    cs.resize(std::size_t{2} << gif_table_bits(cs.size()), colour{0, 0, 0});
    put_rgb(out, cs);
}

inline file_bytes gif_file(const gif_image& image)
{
    file_bytes out;
    put_text(out, "GIF89a");
    put_le16(out, image.screen_width != 0 ? image.screen_width : image.left + image.width);
    put_le16(out, image.screen_height != 0 ? image.screen_height : image.top + image.height);
    out.push_back(static_cast<std::uint8_t>(image.global.empty() ? 0 : 0x80 | gif_table_bits(image.global.size())));
    out.insert(out.end(), {0, 0});
    if (!image.global.empty())
        put_gif_table(out, image.global);
    out.insert(out.end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>(image.transparent >= 0 ? 1 : 0), 0, 0,
                           static_cast<std::uint8_t>(std::max(image.transparent, 0)), 0});
    out.push_back(0x2C);
    for (const unsigned v : {unsigned{image.left}, unsigned{image.top}, unsigned{image.width}, unsigned{image.height}})
        put_le16(out, v);
    out.push_back(static_cast<std::uint8_t>((image.local.empty() ? 0 : 0x80 | gif_table_bits(image.local.size())) |
                                            (image.interlaced ? 0x40 : 0)));
    if (!image.local.empty())
        put_gif_table(out, image.local);
    const std::size_t table = std::max(image.local.size(), image.global.size());
    const unsigned minimum =
        image.minimum_code_size != 0 ? image.minimum_code_size : std::max(2u, gif_table_bits(table) + 1);
    std::vector<std::uint8_t> stored = image.pixels;
    if (image.interlaced) {
        stored.clear();
        for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
            for (int y = start; y < image.height; y += step)
                stored.insert(stored.end(), image.pixels.begin() + y * image.width,
                              image.pixels.begin() + (y + 1) * image.width);
    }
    const file_bytes codes = gif_lzw(stored, minimum);
    out.push_back(static_cast<std::uint8_t>(minimum));
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                   codes.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.insert(out.end(), {0, 0x3B});
    return out;
}

// A GIF of one pixel, with `cs` as its global colour table, or as its
// image's local one.
inline file_bytes gif_file(const colours& cs, bool global = true)
{
    gif_image image;
    (global ? image.global : image.local) = cs;
    image.pixels = {0};
    return gif_file(image);
}

// ---- BMP ----

struct bmp_image {
    std::int32_t width = 1, height = 1;  // a negative height stores the rows from the top
    std::uint16_t bits = 8;              // 1, 2, 4 or 8; 24 or 32: colours, bytes as stored
    bool runs = false;                   // RLE8 at 8 bits, RLE4 at 4
    bool os2 = false;                    // the 12-byte header, colours of three bytes
    colours palette;
    std::uint32_t used = 0;            // "colours used": 0 for as many as the bits allow
    std::vector<std::uint8_t> pixels;  // width * |height| indices (or colours' bytes), rows from the top
    std::uint8_t skip_first = 0;       // compressed: the first row starts with a move this far right
};

// A compressed row: runs of equal pixels, or else pixels as they are.
inline void bmp_runs(file_bytes& out, const std::uint8_t* row, std::size_t width, bool four)
{
    for (std::size_t x = 0; x < width;) {
        std::size_t run = 1;
        while (x + run < width && run < 255 && row[x + run] == row[x])
            ++run;
        if (run >= 2 || width - x < 3) {
            out.push_back(static_cast<std::uint8_t>(run));
            out.push_back(static_cast<std::uint8_t>(four ? row[x] << 4 | row[x] : row[x]));
            x += run;
            continue;
        }
        std::size_t n = 3;
        while (x + n < width && n < 255 && row[x + n] != row[x + n - 1])
            ++n;
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(n));
        const file_bytes literal = four ? packed(row + x, n, 4) : file_bytes(row + x, row + x + n);
        out.insert(out.end(), literal.begin(), literal.end());
        if (literal.size() % 2 != 0)
            out.push_back(0);
        x += n;
    }
}

inline file_bytes bmp_file(const bmp_image& image)
{
    const std::uint32_t header = image.os2 ? 12 : 40;
    const std::size_t entry = image.os2 ? 3 : 4;
    const auto width = static_cast<std::size_t>(image.width);
    const auto rows = static_cast<std::size_t>(image.height < 0 ? -image.height : image.height);
    const std::size_t per_pixel = image.bits > 8 ? image.bits / 8u : 1;
    file_bytes data;
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t y = image.height < 0 ? r : rows - 1 - r;  // bottom up, unless top-down
        const std::uint8_t* row = image.pixels.data() + y * width * per_pixel;
        if (image.runs) {
            if (r == 0 && image.skip_first != 0)
                data.insert(data.end(), {0, 2, image.skip_first, 0});
            bmp_runs(data, row + (r == 0 ? image.skip_first : 0), width - (r == 0 ? image.skip_first : 0),
                     image.bits == 4);
            data.insert(data.end(), {0, 0});
            continue;
        }
        file_bytes line = per_pixel > 1 ? file_bytes(row, row + width * per_pixel) : packed(row, width, image.bits);
        line.resize((line.size() + 3) / 4 * 4, 0);
        data.insert(data.end(), line.begin(), line.end());
    }
    if (image.runs)
        data.insert(data.end(), {0, 1});
    const auto offset = static_cast<std::uint32_t>(14 + header + entry * image.palette.size());
    file_bytes out;
    put_text(out, "BM");
    put_le32(out, offset + static_cast<std::uint32_t>(data.size()));
    put_le32(out, 0);
    put_le32(out, offset);
    put_le32(out, header);
    if (image.os2) {
        put_le16(out, static_cast<unsigned>(image.width));
        put_le16(out, static_cast<unsigned>(image.height));
        put_le16(out, 1);
        put_le16(out, image.bits);
    } else {
        put_le32(out, static_cast<std::uint32_t>(image.width));
        put_le32(out, static_cast<std::uint32_t>(image.height));
        put_le16(out, 1);
        put_le16(out, image.bits);
        const std::uint32_t compression = image.runs ? (image.bits == 8 ? 1 : 2) : 0;
        for (const std::uint32_t v :
             {compression, static_cast<std::uint32_t>(data.size()), 2835u, 2835u, image.used, 0u})
            put_le32(out, v);
    }
    put_rgb(out, image.palette, entry, true);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A BMP of one pixel at `bits` per pixel, with `cs` as its colour table and
// `used` in "colours used"; `os2`: the 12-byte header.
inline file_bytes bmp_file(const colours& cs, unsigned bits, std::uint32_t used, bool os2 = false)
{
    bmp_image image;
    image.bits = static_cast<std::uint16_t>(bits);
    image.palette = cs;
    image.used = used;
    image.os2 = os2;
    image.pixels.assign(bits > 8 ? bits / 8 : 1, 0);
    return bmp_file(image);
}

// ---- Aseprite ----

struct aseprite_chunk {
    std::uint16_t type;
    file_bytes data;
};

// An Aseprite file of one frame whose chunks are `chunks`, in order.
inline file_bytes aseprite_file(const std::vector<aseprite_chunk>& chunks, std::uint16_t depth = 8,
                                std::uint16_t width = 1, std::uint16_t height = 1, std::uint8_t transparent = 0)
{
    file_bytes frame;
    for (const aseprite_chunk& c : chunks) {
        put_le32(frame, static_cast<std::uint32_t>(6 + c.data.size()));
        put_le16(frame, c.type);
        frame.insert(frame.end(), c.data.begin(), c.data.end());
    }
    file_bytes out;
    put_le32(out, static_cast<std::uint32_t>(128 + 16 + frame.size()));
    for (const unsigned v : {0xA5E0u, 1u, unsigned{width}, unsigned{height}, unsigned{depth}})
        put_le16(out, v);
    put_le32(out, 1);  // the layers' opacity is valid
    out.resize(28, 0);
    out.push_back(transparent);
    out.resize(128, 0);
    put_le32(out, static_cast<std::uint32_t>(16 + frame.size()));
    put_le16(out, 0xF1FA);
    put_le16(out, static_cast<unsigned>(chunks.size()));
    put_le16(out, 100);
    put_le16(out, 0);
    put_le32(out, static_cast<std::uint32_t>(chunks.size()));
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

// The new palette chunk (0x2019) of `size` entries, `cs` from entry 0, the
// first of them named.
inline aseprite_chunk aseprite_palette(const colours& cs, std::uint32_t size)
{
    file_bytes d;
    put_le32(d, size);
    put_le32(d, 0);
    put_le32(d, static_cast<std::uint32_t>(cs.size() - 1));
    d.resize(20, 0);
    for (std::size_t i = 0; i < cs.size(); ++i) {
        put_le16(d, i == 0 ? 1 : 0);
        d.insert(d.end(), {cs[i].r, cs[i].g, cs[i].b, 255});
        if (i == 0) {
            put_le16(d, 4);
            put_text(d, "name");
        }
    }
    return {0x2019, d};
}

// The old palette chunk (0x0004, or 0x0011 with components 0 to 63): one
// packet of `cs` after `skip` entries.
inline aseprite_chunk aseprite_old_palette(const colours& cs, std::uint8_t skip = 0, bool six_bit = false)
{
    file_bytes d;
    put_le16(d, 1);
    d.push_back(skip);
    d.push_back(static_cast<std::uint8_t>(cs.size() == 256 ? 0 : cs.size()));
    put_rgb(d, cs);
    return {static_cast<std::uint16_t>(six_bit ? 0x0011 : 0x0004), d};
}

struct aseprite_layer {
    std::uint16_t flags = 1;  // 1 visible, 8 background
    std::uint16_t type = 0;   // 0 pixels, 1 group, 2 tiles
    std::uint16_t level = 0;  // under the last layer of one level less
    std::uint8_t opacity = 255;
};

struct aseprite_cel {
    std::uint16_t layer = 0;
    std::int16_t x = 0, y = 0;
    std::uint16_t width = 1, height = 1;
    std::vector<std::uint8_t> pixels;  // width * height indices
    bool compressed = true;
    std::uint8_t opacity = 255;
    std::int16_t z = 0;
};

struct aseprite_sprite {
    std::uint16_t width = 1, height = 1;
    std::uint8_t transparent = 0;
    colours palette;
    std::vector<aseprite_layer> layers;
    std::vector<aseprite_cel> cels;
    compressor deflate;  // stored blocks when empty
};

inline aseprite_chunk aseprite_layer_chunk(const aseprite_layer& layer)
{
    file_bytes d;
    for (const unsigned v : {unsigned{layer.flags}, unsigned{layer.type}, unsigned{layer.level}, 0u, 0u, 0u})
        put_le16(d, v);
    d.insert(d.end(), {layer.opacity, 0, 0, 0});
    put_le16(d, 1);
    put_text(d, "L");
    return {0x2004, d};
}

inline aseprite_chunk aseprite_cel_chunk(const aseprite_cel& cel, const compressor& deflate)
{
    file_bytes d;
    put_le16(d, cel.layer);
    put_le16(d, static_cast<std::uint16_t>(cel.x));
    put_le16(d, static_cast<std::uint16_t>(cel.y));
    d.push_back(cel.opacity);
    put_le16(d, cel.compressed ? 2 : 0);
    put_le16(d, static_cast<std::uint16_t>(cel.z));
    d.resize(16, 0);
    put_le16(d, cel.width);
    put_le16(d, cel.height);
    const file_bytes pixels(cel.pixels.begin(), cel.pixels.end());
    const file_bytes stored = cel.compressed ? compressed(deflate, pixels) : pixels;
    d.insert(d.end(), stored.begin(), stored.end());
    return {0x2005, d};
}

inline file_bytes aseprite_file(const aseprite_sprite& sprite)
{
    std::vector<aseprite_chunk> chunks;
    for (const aseprite_layer& layer : sprite.layers)
        chunks.push_back(aseprite_layer_chunk(layer));
    for (const aseprite_cel& cel : sprite.cels)
        chunks.push_back(aseprite_cel_chunk(cel, sprite.deflate));
    if (!sprite.palette.empty())
        chunks.push_back(aseprite_palette(sprite.palette, static_cast<std::uint32_t>(sprite.palette.size())));
    return aseprite_file(chunks, 8, sprite.width, sprite.height, sprite.transparent);
}

}  // namespace shadegen::testing
