#pragma once

// Builds PCX files byte by byte, for test fixtures and the bundled sample.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace shadegen::testing {

struct pcx_image {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> pixels;         // width * height palette indices (24 bits: red, green, blue), row by row
    std::array<std::uint8_t, 768> palette{};  // 8-bit components, stored after the image
    std::uint8_t bits_per_pixel = 8;
    std::uint8_t planes = 1;
    std::uint16_t bytes_per_line = 0;  // 0: as few as a line's pixels need, rounded up to even
    bool runs_cross_lines = false;     // encode the image as one stream, not line by line
    bool with_palette = true;          // append the marker byte 12 and the palette
};

// A width x height 8-bit image whose pixels run through many byte values,
// those with both top bits set (which the encoder must write as runs of one)
// among them, stored with `palette`.
inline pcx_image patterned_image(std::uint16_t width, std::uint16_t height,
                                 const std::array<std::uint8_t, 768>& palette = {})
{
    pcx_image image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.pixels.push_back(static_cast<std::uint8_t>(i * 37 + (i / 3) % 2 * 200));
    image.palette = palette;
    return image;
}

inline void put_u16(std::vector<std::uint8_t>& out, std::size_t at, unsigned value)
{
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline std::vector<std::uint8_t> encode_pcx_header(const pcx_image& image, std::uint16_t bytes_per_line)
{
    std::vector<std::uint8_t> header(128, 0);
    header[0] = 10;  // manufacturer
    header[1] = 5;   // version
    header[2] = 1;   // run-length encoding
    header[3] = image.bits_per_pixel;
    put_u16(header, 8, image.width - 1u);    // xmax, with xmin = 0
    put_u16(header, 10, image.height - 1u);  // ymax, with ymin = 0
    put_u16(header, 12, 72);
    put_u16(header, 14, 72);
    header[65] = image.planes;
    put_u16(header, 66, bytes_per_line);
    put_u16(header, 68, 1);
    return header;
}

inline void encode_runs(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t run = 1;
        while (i + run < bytes.size() && run < 63 && bytes[i + run] == bytes[i])
            ++run;
        if (run > 1 || (bytes[i] & 0xC0) == 0xC0)
            out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        out.push_back(bytes[i]);
        i += run;
    }
}

inline std::vector<std::uint8_t> encode_pcx(const pcx_image& image)
{
    // An image of colours holds three bytes a pixel; of indices, one.
    const std::size_t per_pixel = image.bits_per_pixel == 8 && image.planes >= 3 ? 3 : 1;
    if (!image.pixels.empty() && image.pixels.size() < per_pixel * image.width * image.height) {
        std::fputs("pcx_image: fewer pixel bytes than its width, height and kind need\n", stderr);
        std::abort();  // a fixture written wrong: nothing to test with
    }
    const std::uint16_t line =
        image.bytes_per_line != 0
            ? image.bytes_per_line
            : static_cast<std::uint16_t>(((image.width * image.bits_per_pixel + 7u) / 8 + 1u) & ~1u);
    std::vector<std::uint8_t> out = encode_pcx_header(image, line);

    // Scan lines of `line` bytes per plane: indices of 8 bits a byte each;
    // of 2 and 4 bits packed, the first in the high bits; of 1 bit in 1 to 4
    // planes, plane k holding bit k; 8 bits in 3 or 4 planes, red, green,
    // blue (and 255). Without pixels, all zero.
    const unsigned bits = image.bits_per_pixel, planes = image.planes;
    std::vector<std::uint8_t> lines;
    for (std::size_t y = 0; y < image.height; ++y) {
        std::vector<std::uint8_t> scan(std::size_t{line} * image.planes, 0);
        for (std::size_t x = 0; !image.pixels.empty() && x < image.width; ++x) {
            const std::size_t at = y * image.width + x;
            if (bits == 8 && planes >= 3) {
                for (std::size_t p = 0; p < planes && x < line; ++p)
                    scan[p * line + x] = p < 3 ? image.pixels[3 * at + p] : 255;
            } else if (bits == 1) {
                for (std::size_t p = 0; p < planes && x / 8 < line; ++p)
                    scan[p * line + x / 8] =
                        static_cast<std::uint8_t>(scan[p * line + x / 8] | (image.pixels[at] >> p & 1) << (7 - x % 8));
            } else if (x * bits / 8 < line) {
                scan[x * bits / 8] = static_cast<std::uint8_t>(
                    scan[x * bits / 8] | (image.pixels[at] & ((1u << bits) - 1)) << (8 - bits - x * bits % 8));
            }
        }
        if (image.runs_cross_lines)
            lines.insert(lines.end(), scan.begin(), scan.end());
        else
            encode_runs(out, scan);
    }
    encode_runs(out, lines);

    if (image.with_palette) {
        out.push_back(12);
        out.insert(out.end(), image.palette.begin(), image.palette.end());
    }
    return out;
}

}  // namespace shadegen::testing
