// The files of a table, the same bytes on every front.
//
//   dat         the table: 256 rows of 256 palette indices
//   index-png   256 x 256 grey: pixel (x, y) is entry (row y, column x)
//   colour-png  256 x 256 RGB: each pixel the colour of that entry
//   strip-png   N x (2k + 1) RGB: row c, column x the colour of entry
//               (c, 128 - k + x), k the most steps after which some colour
//               still changes, at least 1
//   c           a C99 header defining static const unsigned char shades[65536]
//   json        {"colours": N, "palette": [[r, g, b], ...], "lighter": [...],
//               "darker": [...], "table": [N rows of 256]}
#include "table_files/table_files.hpp"

#include <charconv>
#include <cstring>

#include "shadegen.h"

namespace shadegen::table_files {
namespace {

constexpr format_entry format_list[] = {
    {table_format::dat, "dat", "shades.dat"},
    {table_format::index_png, "index-png", "shades-index.png"},
    {table_format::colour_png, "colour-png", "shades-colour.png"},
    {table_format::strip_png, "strip-png", "shades-strip.png"},
    {table_format::c_header, "c", "shades.h"},
    {table_format::json, "json", "shades.json"},
};

std::uint8_t widen(std::uint8_t six) { return static_cast<std::uint8_t>(six << 2 | six >> 4); }

void put_colour(std::vector<std::uint8_t>& out, const tabled_palette& p, std::size_t entry)
{
    out.insert(out.end(), p.colours.bytes.begin() + static_cast<std::ptrdiff_t>(3 * entry),
               p.colours.bytes.begin() + static_cast<std::ptrdiff_t>(3 * entry + 3));
}

png_image index_image(const tabled_palette& p)
{
    return {256, 256, 1, std::vector<std::uint8_t>(p.table.begin(), p.table.end())};
}

png_image colour_image(const tabled_palette& p)
{
    png_image image{256, 256, 3, {}};
    image.pixels.reserve(3 * table_size);
    for (const std::uint8_t entry : p.table)
        put_colour(image.pixels, p, entry);
    return image;
}

png_image strip_image(const tabled_palette& p)
{
    const int k = ramp_reach(p.table, static_cast<std::size_t>(p.count));
    png_image image{2 * k + 1, p.count, 3, {}};
    for (std::size_t c = 0; c < static_cast<std::size_t>(p.count); ++c)
        for (int x = 0; x <= 2 * k; ++x)
            put_colour(image.pixels, p, p.table[c * table_side + static_cast<std::size_t>(128 - k + x)]);
    return image;
}

// A number in decimal; to_chars keeps printf, and its size, out of the page's module.
void append(std::string& out, int value)
{
    char number[12];
    const auto written = std::to_chars(number, number + sizeof number, value);
    out.append(number, written.ptr);
}

std::string c_header(const tabled_palette& p)
{
    std::string out = "/* shades.h: the shading table of a palette of ";
    append(out, p.count);
    out += " colours, made by shadegen " SHADEGEN_VERSION_STRING ".\n"
           "   shades[256 * c + 128 + s] is colour c made s steps lighter (darker for s below 0),\n"
           "   s from -127 to 127. */\n"
           "#ifndef SHADES_H\n#define SHADES_H\n\nstatic const unsigned char shades[65536] = {\n";
    for (std::size_t i = 0; i < table_size; ++i) {
        out += i % 16 == 0 ? "    " : " ";
        append(out, p.table[i]);
        out += i + 1 < table_size ? "," : "";
        if (i % 16 == 15)
            out += "\n";
    }
    out += "};\n\n#endif /* SHADES_H */\n";
    return out;
}

void json_numbers(std::string& out, const std::uint8_t* values, std::size_t count)
{
    out += "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            out += ", ";
        append(out, values[i]);
    }
    out += "]";
}

std::string json(const tabled_palette& p)
{
    const auto n = static_cast<std::size_t>(p.count);
    std::string out = "{\"colours\": ";
    append(out, p.count);
    out += ",\n \"palette\": [";
    for (std::size_t c = 0; c < n; ++c) {
        if (c > 0)
            out += ", ";
        json_numbers(out, p.colours.bytes.data() + 3 * c, 3);
    }
    out += "],\n \"lighter\": ";
    json_numbers(out, p.lighter.data(), n);
    out += ",\n \"darker\": ";
    json_numbers(out, p.darker.data(), n);
    out += ",\n \"table\": [\n";
    for (std::size_t c = 0; c < n; ++c) {
        out += "  ";
        json_numbers(out, p.table.data() + c * table_side, table_side);
        out += c + 1 < n ? ",\n" : "\n";
    }
    out += " ]}\n";
    return out;
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::span<const format_entry> formats() { return format_list; }

const format_entry* find_format(std::string_view name)
{
    for (const format_entry& f : format_list)
        if (name == f.name)
            return &f;
    return nullptr;
}

bool tabulate(const std::uint8_t* palette, int count, int bits, tabled_palette& out)
{
    tabled_palette p;
    p.count = count;
    if (shadegen_table_n(palette, count, bits, p.table.data()) != SHADEGEN_OK ||
        shadegen_step_maps_n(palette, count, bits, p.lighter.data(), p.darker.data()) != SHADEGEN_OK)
        return false;
    for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(count); ++i)
        p.colours.bytes[i] = bits == 6 ? widen(palette[i]) : palette[i];
    out = p;
    return true;
}

std::vector<std::uint8_t> file_of(table_format format, const tabled_palette& p, png_encoder encode)
{
    switch (format) {
    case table_format::dat: return {p.table.begin(), p.table.end()};
    case table_format::index_png: return encode(index_image(p));
    case table_format::colour_png: return encode(colour_image(p));
    case table_format::strip_png: return encode(strip_image(p));
    case table_format::c_header: return bytes_of(c_header(p));
    case table_format::json: return bytes_of(json(p));
    }
    return {};
}

}  // namespace shadegen::table_files
