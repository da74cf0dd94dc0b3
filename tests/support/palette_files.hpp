#pragma once

// Builds palette files of every kind the library reads, byte by byte, from
// a list of colours: for the tests and for the fuzzer's seeds. Each builder
// writes a well-formed file unless told otherwise.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace shadegen::testing {

using file_bytes = std::vector<std::uint8_t>;

struct colour {
    std::uint8_t r, g, b;
};
using colours = std::vector<colour>;

// `count` colours, each different, through the whole range of each component.
inline colours spread(std::size_t count)
{
    colours out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back({static_cast<std::uint8_t>(i * 37 + 11), static_cast<std::uint8_t>(255 - i * 13 % 256),
                       static_cast<std::uint8_t>(i * 101 % 256)});
    return out;
}

inline file_bytes text_file(const std::string& text) { return {text.begin(), text.end()}; }

inline std::string decimal(const colour& c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

inline std::string hex(const colour& c, const char* format = "%02X%02X%02X")
{
    char out[16];
    std::snprintf(out, sizeof out, format, c.r, c.g, c.b);
    return out;
}

// Text formats. `eol` ends each line.
inline std::string gimp_text(const colours& cs, bool header = true, const std::string& eol = "\n")
{
    std::string s = header ? "GIMP Palette" + eol + "Name: test" + eol + "Columns: 8" + eol + "#" + eol : "";
    for (std::size_t i = 0; i < cs.size(); ++i)
        s += decimal(cs[i]) + "\tcolour " + std::to_string(i) + eol;
    return s;
}

inline std::string jasc_text(const colours& cs, bool alpha = false, const std::string& eol = "\r\n")
{
    std::string s = "JASC-PAL" + eol + "0100" + eol + std::to_string(cs.size()) + eol;
    for (const colour& c : cs)
        s += decimal(c) + (alpha ? " 255" : "") + eol;
    return s;
}

inline std::string paint_net_text(const colours& cs)
{
    std::string s = "; paint.net Palette File\n; Lines that start with a semicolon are comments\n";
    for (const colour& c : cs)
        s.append("FF").append(hex(c)).append("\n");
    return s;
}

// prefix: "", "#" or "0x"; with_count: a first line giving their number.
inline std::string hex_text(const colours& cs, const std::string& prefix = "#", bool with_count = false)
{
    std::string s = with_count ? std::to_string(cs.size()) + "\n" : "";
    for (const colour& c : cs)
        s += prefix + hex(c, "%02x%02x%02x") + "\n";
    return s;
}

inline void put_le16(file_bytes& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
}
inline void put_le32(file_bytes& out, std::uint32_t v)
{
    put_le16(out, v & 0xFFFF);
    put_le16(out, v >> 16);
}
inline void put_be16(file_bytes& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}
inline void put_be32(file_bytes& out, std::uint32_t v)
{
    put_be16(out, v >> 16);
    put_be16(out, v & 0xFFFF);
}
inline void put_text(file_bytes& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text)); }
inline void put_rgb(file_bytes& out, const colours& cs, std::size_t stride = 3, bool bgr = false)
{
    for (const colour& c : cs) {
        const std::uint8_t bytes[4] = {bgr ? c.b : c.r, c.g, bgr ? c.r : c.b, 0};
        out.insert(out.end(), bytes, bytes + stride);
    }
}

// Binary formats told by their size.
inline file_bytes raw_file(const colours& cs)
{
    file_bytes out;
    put_rgb(out, cs);
    return out;
}

inline file_bytes act_file(const colours& cs, unsigned count)
{
    colours all = cs;
    all.resize(256, colour{0, 0, 0});
    file_bytes out = raw_file(all);
    put_be16(out, count);
    put_be16(out, 0xFFFF);  // no transparent colour
    return out;
}

// Microsoft's RIFF palette; `count` may differ from the colours given.
inline file_bytes riff_file(const colours& cs, unsigned count)
{
    file_bytes data;
    put_le16(data, 0x0300);
    put_le16(data, count);
    put_rgb(data, cs, 4);
    file_bytes out;
    put_text(out, "RIFF");
    put_le32(out, static_cast<std::uint32_t>(4 + 8 + data.size()));
    put_text(out, "PAL data");
    put_le32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Adobe Swatch Exchange: swatches of any model, components as floats.
struct swatch {
    const char* model;  // "RGB ", "Gray", "CMYK", "LAB "
    std::vector<float> components;
};

inline file_bytes ase_file(const std::vector<swatch>& swatches)
{
    file_bytes out;
    put_text(out, "ASEF");
    put_be16(out, 1);
    put_be16(out, 0);
    put_be32(out, static_cast<std::uint32_t>(swatches.size() + 2));
    put_be16(out, 0xC001);  // a group, named "g"
    put_be32(out, 6);
    put_be16(out, 2);
    put_be16(out, 'g');
    put_be16(out, 0);
    for (const swatch& s : swatches) {
        file_bytes block;
        put_be16(block, 2);  // the name "s" and its terminating zero
        put_be16(block, 's');
        put_be16(block, 0);
        put_text(block, s.model);
        for (const float f : s.components) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            put_be32(block, bits);
        }
        put_be16(block, 2);  // a normal swatch
        put_be16(out, 0x0001);
        put_be32(out, static_cast<std::uint32_t>(block.size()));
        out.insert(out.end(), block.begin(), block.end());
    }
    put_be16(out, 0xC002);
    put_be32(out, 0);
    return out;
}

inline std::vector<swatch> rgb_swatches(const colours& cs)
{
    std::vector<swatch> out;
    for (const colour& c : cs)
        out.push_back({"RGB ", {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f}});
    return out;
}

// PNG's chunks, with their CRCs (image_files.hpp builds whole images).
inline std::uint32_t crc32_of(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put_png_chunk(file_bytes& out, const char* type, const file_bytes& data)
{
    put_be32(out, static_cast<std::uint32_t>(data.size()));
    file_bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put_be32(out, crc32_of(typed.data(), typed.size()));
}

}  // namespace shadegen::testing
