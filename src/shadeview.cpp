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
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "entry/entry.hpp"
#include "files/files.hpp"
#include "files/shade_file.hpp"
#include "shadegen.h"
#include "view/picture.hpp"
#include "view/png_file.hpp"

namespace {

using shadegen::files::file_status;

constexpr std::size_t max_pcx_file = 256u << 20;
constexpr const char* picture_name = "shades.png";

const char* const usage = "usage: shadeview pcxfile [tablefile]\n";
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
    case SHADEGEN_ERR_PCX_TOO_LARGE: return "PCX image larger than 8192 x 8192 or 16,777,216 pixels.";
    case SHADEGEN_ERR_PCX_TRUNCATED: return "PCX image data ends early.";
    default: return shadegen_status_message(s);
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

void print_report(const char* pcx_path, const shadegen_palette_report& r)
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
    for (int c = 0; c < SHADEGEN_COLOURS; ++c) {
        if (r.isolated[c] == 0)
            continue;
        std::printf("%s%4d", shown % 16 == 0 ? (shown == 0 ? "   " : "\n   ") : "", c);
        ++shown;
    }
    if (shown > 0)
        std::printf("\n");
}

// Why a PCX file's image is left out of the picture, or nullptr to draw it.
const char* why_not_drawn(shadegen_status header_status, const shadegen_pcx_info& info)
{
    switch (header_status) {
    case SHADEGEN_OK: return info.indexed_8bit ? nullptr : "it is not an 8-bit single-plane image";
    case SHADEGEN_ERR_NOT_PCX: return "the file does not start with a PCX header";
    case SHADEGEN_ERR_PCX_ENCODING: return "its encoding is not run-length encoding";
    case SHADEGEN_ERR_PCX_TOO_LARGE: return "it is larger than 8192 x 8192 or 16,777,216 pixels";
    default: return nullptr;
    }
}

// Everything after the arguments: the files read, the report, the picture.
int view(const char* pcx_path, const char* table_path)
{
    std::vector<std::uint8_t> pcx;
    if (const auto s = shadegen::files::read_whole(pcx_path, max_pcx_file, pcx); s != file_status::ok)
        return fail(pcx_path, pcx_file_line(s));
    shadegen::eight_bit_palette raw;
    if (const auto s = shadegen_pcx_palette(pcx.data(), pcx.size(), raw.bytes.data()); s != SHADEGEN_OK)
        return fail(pcx_path, pcx_line(s));

    shadegen::table_bytes table;
    if (const auto s = shadegen::files::read_shade_file(table_path, table); s != file_status::ok)
        return fail(table_path, s == file_status::wrong_size      ? "the table file is not 65,536 bytes."
                                : s == file_status::out_of_memory ? not_enough_memory
                                                                  : "cannot read the table file.");

    shadegen_pcx_info header{};
    const auto header_status = shadegen_pcx_header(pcx.data(), pcx.size(), &header);
    const char* not_drawn = why_not_drawn(header_status, header);
    if (header_status != SHADEGEN_OK && not_drawn == nullptr)
        return fail(pcx_path, pcx_line(header_status));
    std::vector<std::uint8_t> pixels;
    shadegen::view::source_image source;
    if (not_drawn == nullptr) {
        pixels.resize(std::size_t{header.width} * header.height);
        if (const auto s = shadegen_pcx_decode(pcx.data(), pcx.size(), pixels.data(), pixels.size()); s != SHADEGEN_OK)
            return fail(pcx_path, pcx_line(s));
        source = {static_cast<int>(header.width), static_cast<int>(header.height), pixels};
    }
    if (header_status == SHADEGEN_OK && header.palette_marker == 0)
        std::fprintf(stderr,
                     "shadeview: %s: no palette marker (the byte 12) before the last 768 bytes, "
                     "which may not be a palette.\n",
                     pcx_path);

    shadegen_palette_report report;
    shadegen_report(raw.bytes.data(), 8, &report);
    print_report(pcx_path, report);
    // A report that cannot be written, to a full disk or a reader that has
    // gone away, fails the run before anything is written; there is nowhere
    // to say so.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        return 1;

    const auto picture = shadegen::view::draw_picture(raw, table, not_drawn == nullptr ? &source : nullptr);
    const auto png = shadegen::view::encode_png(picture.image, raw);
    if (png.empty() || !shadegen::files::replace_file(picture_name, png))
        return fail(picture_name, "cannot write shades.png.");
    if (not_drawn != nullptr)
        std::printf("the picture shows the table alone: %s's image is not drawn, as %s\n", pcx_path, not_drawn);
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
        std::fputs("Writes shades.png: the shading table (default shades.dat) in the PCX file's\n"
                   "palette, and an 8-bit image drawn through it; reports on the palette.\n",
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
