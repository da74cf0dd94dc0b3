// shadeview: a picture of a shading table and a report on the palette it
// came from.
//
//   shadeview PCXFILE [TABLEFILE]
//
// Writes shades.png in the current directory: the table (TABLEFILE, by
// default shades.dat) drawn in the PCX file's palette and, for an 8-bit
// image, the image drawn through the table at a few offsets. Prints the
// palette report on standard output; problems go to standard error. Exits 0
// when shades.png was written, 1 otherwise.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "palette/palette.hpp"
#include "palette/pcx_image.hpp"
#include "shading/report.hpp"
#include "shading/shade_file.hpp"
#include "shading/shade_table.hpp"
#include "view/input.hpp"
#include "view/picture.hpp"
#include "view/png_file.hpp"

namespace {

constexpr std::size_t max_pcx_file = 256u << 20;
constexpr const char* picture_name = "shades.png";

const char* const usage = "usage: shadeview pcxfile [tablefile]\n";

int fail(const char* what, shadegen::status s)
{
    std::fprintf(stderr, "shadeview: %s: %s\n", what, shadegen::message(s));
    return 1;
}

void print_ramps(const char* what, int lighter, int darker, const char* note = "")
{
    std::printf("  %-22s %7d %7d%s\n", what, lighter, darker, note);
}

void print_report(const char* pcx_path, const shadegen::palette_report& r)
{
    std::printf("palette of %s\n", pcx_path);
    std::printf("  %-22s %7s %7s\n", "", "lighter", "darker");
    print_ramps("ramp ends", r.lighter_ends, r.darker_ends, "   colours that are their own step");
    print_ramps("shortest ramp", r.lighter.shortest, r.darker.shortest, "   steps until a colour repeats");
    std::printf("  %-22s %7.1f %7.1f\n", "median ramp", r.lighter.median, r.darker.median);
    print_ramps("longest ramp", r.lighter.longest, r.darker.longest);
    std::printf("  %-22s %7d\n", "duplicate colours", r.duplicates);
    std::printf("  %-22s %7d   neither a lighter nor a darker neighbour\n", "isolated colours", r.isolated_count);
    int shown = 0;
    for (std::size_t c = 0; c < shadegen::colour_count; ++c) {
        if (!r.isolated[c])
            continue;
        std::printf("%s%4zu", shown % 16 == 0 ? (shown == 0 ? "   " : "\n   ") : "", c);
        ++shown;
    }
    if (shown > 0)
        std::printf("\n");
}

// Why a PCX file's image is left out of the picture, or nullptr to draw it.
const char* why_not_drawn(shadegen::status header_status, const shadegen::pcx_header& header)
{
    switch (header_status) {
    case shadegen::status::ok:
        return header.indexed_8bit() ? nullptr : "it is not an 8-bit single-plane image";
    case shadegen::status::not_a_pcx: return "the file does not start with a PCX header";
    case shadegen::status::unsupported_pcx_encoding: return "its encoding is not run-length encoding";
    case shadegen::status::pcx_too_large: return "it is larger than 8192 x 8192 or 16,777,216 pixels";
    default: return nullptr;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        std::fputs("Writes shades.png: the shading table (default shades.dat) in the PCX file's\n"
                   "palette, and an 8-bit image drawn through it; reports on the palette.\n",
                   stdout);
        return 0;
    }
    if (argc != 2 && argc != 3) {
        std::fputs(usage, stderr);
        return 1;
    }
    const char* pcx_path = argv[1];
    const char* table_path = argc == 3 ? argv[2] : shadegen::shade_file_name;

    std::vector<std::uint8_t> pcx;
    if (const auto s = shadegen::view::read_whole_file(pcx_path, max_pcx_file, pcx); s != shadegen::status::ok)
        return fail(pcx_path, s);
    if (pcx.size() < shadegen::palette_size)
        return fail(pcx_path, shadegen::status::cannot_read_palette);
    shadegen::palette_bytes raw, palette;
    std::copy(pcx.end() - shadegen::palette_size, pcx.end(), raw.begin());
    shadegen::scale_palette(raw, palette);

    std::vector<std::uint8_t> table_file;
    const auto table_status = shadegen::view::read_whole_file(table_path, shadegen::table_size, table_file);
    if (table_status == shadegen::status::input_too_large ||
        (table_status == shadegen::status::ok && table_file.size() != shadegen::table_size))
        return fail(table_path, shadegen::status::table_wrong_size);
    if (table_status != shadegen::status::ok)
        return fail(table_path, shadegen::status::cannot_read_table);
    shadegen::table_bytes table;
    std::copy(table_file.begin(), table_file.end(), table.begin());

    shadegen::pcx_header header;
    const auto header_status = shadegen::read_pcx_header(pcx, header);
    const char* not_drawn = why_not_drawn(header_status, header);
    if (header_status != shadegen::status::ok && not_drawn == nullptr)
        return fail(pcx_path, header_status);
    std::vector<std::uint8_t> pixels;
    shadegen::view::source_image source;
    if (not_drawn == nullptr) {
        pixels.resize(header.pixel_count());
        if (const auto s = shadegen::decode_pcx_image(pcx, header, pixels); s != shadegen::status::ok)
            return fail(pcx_path, s);
        source = {static_cast<int>(header.width), static_cast<int>(header.height), pixels};
    }

    shadegen::step_map lighter, darker;
    shadegen::build_step_maps(palette, lighter, darker);
    print_report(pcx_path, shadegen::make_report(palette, lighter, darker));

    const auto picture = shadegen::view::draw_picture(raw, table, not_drawn == nullptr ? &source : nullptr);
    const auto png = shadegen::view::encode_png(picture.image, raw);
    if (png.empty() || !shadegen::replace_file(picture_name, png))
        return fail(picture_name, shadegen::status::cannot_write_picture);
    if (not_drawn != nullptr)
        std::printf("the picture shows the table alone: %s's image is not drawn, as %s\n", pcx_path, not_drawn);
    std::printf("wrote %s, %d x %d\n", picture_name, picture.image.width, picture.image.height);
    return 0;
}
