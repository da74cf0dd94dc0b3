// shadeview: a picture of a shading table and a report on the palette it
// came from.
//
//   shadeview FILE [TABLEFILE]
//
// Writes shades.png in the current directory: the table (TABLEFILE, by
// default shades.dat) drawn in FILE's palette and, when FILE is an image,
// the image drawn through the table at a few offsets. FILE is an image or
// palette file of any format the library reads (a PCX image's palette its
// last 768 bytes, as shadegen takes it), or any other file, whose last 768
// bytes are taken. Prints the palette report on standard output; problems
// go to standard error. Exits 0 when shades.png was written, 1 otherwise.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "art/zlib_inflater.hpp"
#include "doctor/doctor.hpp"
#include "entry/entry.hpp"
#include "files/files.hpp"
#include "files/shade_file.hpp"
#include "shadegen.h"
#include "view/file_view.hpp"
#include "view/picture.hpp"
#include "view/png_file.hpp"

namespace {

using shadegen::files::file_status;

constexpr const char* picture_name = "shades.png";

const char* const usage = "usage: shadeview imagefile [tablefile]\n";
const char* const not_enough_memory = "not enough memory.";

int fail(const char* what, const char* line)
{
    std::fprintf(stderr, "shadeview: %s: %s\n", what, line);
    return 1;
}

const char* pcx_line(shadegen_status s)
{
    switch (s) {
    case SHADEGEN_ERR_NO_PALETTE: return "cannot read palette.";
    case SHADEGEN_ERR_NOT_PCX: return "not a PCX file.";
    case SHADEGEN_ERR_PCX_ENCODING: return "unsupported PCX encoding (only run-length encoding is known).";
    case SHADEGEN_ERR_PCX_DIMENSIONS: return "PCX header gives impossible dimensions or line length.";
    case SHADEGEN_ERR_PCX_TRUNCATED: return "PCX image data ends early.";
    default: return nullptr;
    }
}

const char* pcx_file_line(file_status s)
{
    switch (s) {
    case file_status::not_found: return "file not found.";
    case file_status::too_large: return "file larger than 256 MiB.";
    case file_status::out_of_memory: return not_enough_memory;
    default: return "cannot read palette.";
    }
}

void print_ramps(const char* what, int lighter, int darker, const char* note = "")
{
    std::printf("  %-22s %7d %7d%s\n", what, lighter, darker, note);
}

void print_report(const char* path, int colours, const shadegen_palette_report& r)
{
    if (colours == SHADEGEN_COLOURS)
        std::printf("palette of %s\n", path);
    else
        std::printf("palette of %s, %d colours\n", path, colours);
    std::printf("  %-22s %7s %7s\n", "", "lighter", "darker");
    print_ramps("ramp ends", r.lighter_ends, r.darker_ends, "   colours that are their own step");
    print_ramps("shortest ramp", r.lighter.shortest, r.darker.shortest, "   steps until a colour repeats");
    std::printf("  %-22s %7.1f %7.1f\n", "median ramp", r.lighter.median, r.darker.median);
    print_ramps("longest ramp", r.lighter.longest, r.darker.longest);
    std::printf("  %-22s %7d\n", "duplicate colours", r.duplicates);
    std::printf("  %-22s %7d   neither a lighter nor a darker neighbour\n", "isolated colours", r.isolated_count);
    int shown = 0;
    for (int c = 0; c < SHADEGEN_COLOURS; ++c) {
        if (r.isolated[c] == 0)
            continue;
        std::printf("%s%4d", shown % 16 == 0 ? (shown == 0 ? "   " : "\n   ") : "", c);
        ++shown;
    }
    if (shown > 0)
        std::printf("\n");
}

// The steps that turn a colour's hue, each in words.
void print_hue_jumps(const shadegen::eight_bit_palette& compared, int colours, int bits,
                     const shadegen::eight_bit_palette& shown)
{
    std::uint8_t up[256], down[256], lighter[256], darker[256];
    shadegen_hue_jumps_n(compared.bytes.data(), colours, bits, up, down);
    shadegen_step_maps_n(compared.bytes.data(), colours, bits, lighter, darker);
    int ups = 0, downs = 0;
    for (int c = 0; c < colours; ++c) {
        ups += up[c];
        downs += down[c];
    }
    print_ramps("hue jumps", ups, downs, "   steps that turn a colour's hue");
    const auto name = [&shown](int c) {
        const std::uint8_t* rgb = shown.bytes.data() + 3 * c;
        return shadegen::doctor::colour_name(shadegen::doctor::oklab_from_srgb(rgb[0], rgb[1], rgb[2]));
    };
    for (int c = 0; c < colours; ++c)
        for (const bool lighter_step : {true, false}) {
            if ((lighter_step ? up[c] : down[c]) == 0)
                continue;
            const int d = lighter_step ? lighter[c] : darker[c];
            std::printf("    %d -> %d: %s turns %s one step %s\n", c, d, name(c), name(d),
                        lighter_step ? "lighter" : "darker");
        }
}

// Says what is wrong with a file that cannot be pictured.
int fail_file(const char* path, const shadegen::view::file_view& v, shadegen_status s)
{
    if (const char* line = pcx_line(s); line != nullptr)
        return fail(path, line);
    std::string line = shadegen_status_message(s);
    if (!v.what.empty())
        line = v.what + ", but " + line;
    return fail(path, (line + ".").c_str());
}

// Everything after the arguments: the files read, the report, the picture.
int view(const char* path, const char* table_path)
{
    std::vector<std::uint8_t> file;
    if (const auto s = shadegen::files::read_whole(path, SHADEGEN_MAX_FILE_SIZE, file); s != file_status::ok)
        return fail(path, pcx_file_line(s));
    shadegen::view::file_view v;
    if (const auto s = shadegen::view::read_file_view(file, shadegen::art::zlib_inflater(), v); s != SHADEGEN_OK)
        return fail_file(path, v, s);

    shadegen::table_bytes table;
    if (const auto s = shadegen::files::read_shade_file(table_path, table); s != file_status::ok)
        return fail(table_path, s == file_status::wrong_size      ? "the table file is not 65,536 bytes."
                                : s == file_status::out_of_memory ? not_enough_memory
                                                                  : "cannot read the table file.");
    if (v.missing_marker)
        std::fprintf(stderr,
                     "shadeview: %s: no palette marker (the byte 12) before the last 768 bytes, "
                     "which may not be a palette.\n",
                     path);

    // The report compares the palette as it is read: 6-bit components as they are.
    shadegen::eight_bit_palette compared = v.palette;
    if (v.bits == 6)
        for (std::uint8_t& c : compared.bytes)
            c = static_cast<std::uint8_t>(c >> 2);
    shadegen_palette_report_n report;
    shadegen_report_n(compared.bytes.data(), v.colours, v.bits, &report);
    print_report(path, v.colours, report.summary);
    print_hue_jumps(compared, v.colours, v.bits, v.palette);
    // A report that cannot be written, to a full disk or a reader that has
    // gone away, fails the run before anything is written; there is nowhere
    // to say so.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        return 1;

    const shadegen::view::source_image source{static_cast<int>(v.art.info.width), static_cast<int>(v.art.info.height),
                                              v.art.pixels, v.art.mask};
    const auto picture = shadegen::view::draw_picture(v.palette, table, v.drawn ? &source : nullptr, v.colours);
    const auto png = shadegen::view::encode_png(picture.image, v.palette);
    if (png.empty() || !shadegen::files::replace_file(picture_name, png))
        return fail(picture_name, "cannot write shades.png.");
    if (!v.drawn)
        std::printf("the picture shows the table alone: %s's image is not drawn, as %s\n", path, v.not_drawn.c_str());
    std::printf("wrote %s, %d x %d\n", picture_name, picture.image.width, picture.image.height);
    return std::fflush(stdout) != 0 || std::ferror(stdout) != 0 ? 1 : 0;
}

}  // namespace

int program_main(int argc, char** argv)
{
    // A file size limit fails the write instead of killing the run, and a
    // reader that has gone away is a failed write of the report.
    shadegen::files::make_write_errors_plain();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        std::fputs("Writes shades.png: the shading table (default shades.dat) in the file's palette\n"
                   "(a PCX, PNG, GIF, BMP or Aseprite image, or a palette file), and the image drawn\n"
                   "through it; reports on the palette.\n",
                   stdout);
        return std::fflush(stdout) != 0 || std::ferror(stdout) != 0 ? 1 : 0;
    }
    if (argc != 2 && argc != 3) {
        std::fputs(usage, stderr);
        return 1;
    }
    const char* pcx_path = argv[1];
    try {
        return view(pcx_path, argc == 3 ? argv[2] : shadegen::files::shade_file_name);
    } catch (const std::bad_alloc&) {
        return fail(pcx_path, not_enough_memory);
    }
}
