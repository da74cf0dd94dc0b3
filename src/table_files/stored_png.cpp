// PNG images of stored deflate blocks, byte for byte what libpng writes with
// its compression level at 0, no filters and a compression buffer that holds
// the whole image (libpng_png.cpp):
//
//   "\x89PNG\r\n\x1A\n"
//   IHDR  width, height, bit depth 8, colour type 0 (grey) or 2 (RGB), 0, 0, 0
//   IDAT  one chunk: the zlib stream 0x78 0x01, stored blocks (a byte of 0,
//         or 1 for the last; its length and the length's complement, each
//         16 bits little-endian; the bytes), then Adler-32, big-endian
//   IEND
//
// Each row is its filter byte (0) and its bytes. zlib, given the rows one
// at a time, makes a stored block of the rows it holds as soon as they come
// to its window's size or more, and the last block of what is left, however
// little, when the image ends. The window is 32,768 bytes; libpng asks for
// a smaller one for a small image (the smallest of 512 bytes and up that
// holds it and 262 more), and writes a smaller one still in the stream's
// header where the image fits in half of it.
#include <array>

#include "table_files/table_files.hpp"

namespace shadegen::table_files {
namespace {

// The bits of the window libpng has zlib use for `size` bytes of rows,
// and the two bytes of the zlib header it writes.
struct zlib_window {
    int bits = 15;
    std::uint8_t header[2] = {};
};

zlib_window window_for(std::size_t size)
{
    zlib_window w;
    if (size <= 16384) {
        std::size_t half = 16384;
        while (size + 262 <= half) {
            half >>= 1;
            --w.bits;
        }
    }
    auto info = static_cast<unsigned>(w.bits - 8);
    if (size <= 16384) {
        std::size_t half = std::size_t{1} << (info + 7);
        if (size <= half)
            do {
                half >>= 1;
                --info;
            } while (info > 0 && size <= half);
    }
    const unsigned method = 8 | info << 4;
    w.header[0] = static_cast<std::uint8_t>(method);
    w.header[1] = static_cast<std::uint8_t>(31 - (method << 8) % 31);
    return w;
}

std::array<std::uint32_t, 256> crc_table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320u ^ c >> 1 : c >> 1;
        table[n] = c;
    }
    return table;
}

void put_be32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    static const std::array<std::uint32_t, 256> table = crc_table();
    put_be32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typed = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = typed; i < out.size(); ++i)
        crc = table[(crc ^ out[i]) & 0xFF] ^ crc >> 8;
    put_be32(out, crc ^ 0xFFFFFFFFu);
}

void put_block(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::size_t size, bool last)
{
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(size & 0xFF));
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.push_back(static_cast<std::uint8_t>(~size & 0xFF));
    out.push_back(static_cast<std::uint8_t>(~size >> 8 & 0xFF));
    out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> stored_png(const png_image& image)
{
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put_be32(header, static_cast<std::uint32_t>(image.width));
    put_be32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, static_cast<std::uint8_t>(image.channels == 3 ? 2 : 0), 0, 0, 0});
    put_chunk(out, "IHDR", header);

    const std::size_t row = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.channels);
    const zlib_window window = window_for((row + 1) * static_cast<std::size_t>(image.height));
    const std::size_t block = std::size_t{1} << window.bits;
    std::vector<std::uint8_t> zlib = {window.header[0], window.header[1]}, held;
    std::uint32_t a = 1, b = 0;
    for (int y = 0; y < image.height; ++y) {
        held.push_back(0);  // the row's filter: none
        const std::uint8_t* from = image.pixels.data() + static_cast<std::size_t>(y) * row;
        held.insert(held.end(), from, from + row);
        if (held.size() >= block) {
            put_block(zlib, held.data(), held.size(), false);
            held.clear();
        }
    }
    put_block(zlib, held.data(), held.size(), true);
    // Adler-32 of the rows, filter bytes and all, in the order they went.
    for (std::size_t i = 2; i < zlib.size();) {
        const std::size_t size = zlib[i + 1] | static_cast<std::size_t>(zlib[i + 2]) << 8;
        for (std::size_t k = 0; k < size; ++k) {
            a = (a + zlib[i + 5 + k]) % 65521;
            b = (b + a) % 65521;
        }
        i += 5 + size;
    }
    put_be32(zlib, b << 16 | a);
    put_chunk(out, "IDAT", zlib);
    put_chunk(out, "IEND", {});
    return out;
}

}  // namespace shadegen::table_files
