// shadetable: the shading table of any palette file, in the shapes engines
// and shaders load.
//
//   shadetable [--colours N] [--palette K] [--format F] [--output PATH] PALETTE_FILE
//
// Reads the palette of PALETTE_FILE (any format the library reads; the
// K-th palette of a lump, from 1), makes the table of its colours (or of
// its first N) and writes it as F (dat, index-png, colour-png, strip-png,
// c, json) to PATH, by default the format's own name in the current
// directory. The file is replaced as shadegen replaces shades.dat: never
// half written, an earlier one kept when anything fails. Prints one line
// saying what it wrote; problems go to standard error. Exits 0 when the
// file was written, 1 when a file was the trouble, 2 for wrong arguments.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "entry/entry.hpp"
#include "files/files.hpp"
#include "formats/formats.hpp"
#include "shadegen.h"
#include "table_files/table_files.hpp"
#ifdef SHADEGEN_TABLE_LIBPNG
#include "table_files/libpng_png.hpp"
#endif

namespace {

using shadegen::files::file_status;
namespace table_files = shadegen::table_files;

constexpr const char* usage =
    "usage: shadetable [--colours N] [--palette K] [--format F] [--output PATH] PALETTE_FILE\n";

#ifdef SHADEGEN_TABLE_LIBPNG
constexpr table_files::png_encoder encode_png = table_files::libpng_png;
#else
constexpr table_files::png_encoder encode_png = table_files::stored_png;
#endif

int wrong_arguments(const char* what)
{
    std::fprintf(stderr, "shadetable: %s\n%s", what, usage);
    return 2;
}

int fail(const char* file, const std::string& what)
{
    std::fprintf(stderr, "shadetable: %s: %s\n", file, what.c_str());
    return 1;
}

bool whole_number(std::string_view text, int least, int most, int& out)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return false;
    out = value;
    return true;
}

std::string plural(int n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

// Why a palette file cannot be tabled, after its name.
std::string why_not(const shadegen_palette_file_info& info, shadegen_status status)
{
    const std::string what = shadegen::formats::format_name(info.format);
    switch (status) {
    case SHADEGEN_ERR_TOO_MANY_COLOURS: return what + " of " + plural(info.colours, "colour") + "; a table holds 256";
    case SHADEGEN_ERR_PALETTE_TRUNCATED:
        return what + " of only " + plural(static_cast<int>(info.size), "byte") + ": it ends before its palette";
    case SHADEGEN_ERR_NO_COLOUR_TABLE: return what + " with no palette: its pixels are colours";
    case SHADEGEN_ERR_NO_SUCH_PALETTE: return what + " of " + plural(info.palettes, "palette");
    default: return what + ", but " + shadegen_status_message(status);
    }
}

struct arguments {
    int colours = 0;  // 0: all the file has
    int palette = 1;
    const table_files::format_entry* format = &table_files::formats()[0];
    const char* output = nullptr;
    const char* file = nullptr;
};

// The arguments, or the exit status of a run they end.
int parse(int argc, char** argv, arguments& out)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool takes_value = arg == "--colours" || arg == "--palette" || arg == "--format" || arg == "--output";
        if (takes_value && i + 1 == argc)
            return wrong_arguments((std::string(arg) + " needs a value").c_str());
        if (arg == "--colours") {
            if (!whole_number(argv[++i], 1, 256, out.colours))
                return wrong_arguments("--colours takes a number of colours from 1 to 256");
        } else if (arg == "--palette") {
            if (!whole_number(argv[++i], 1, 1 << 30, out.palette))
                return wrong_arguments("--palette takes the number of a palette, from 1");
        } else if (arg == "--format") {
            out.format = table_files::find_format(argv[++i]);
            if (out.format == nullptr)
                return wrong_arguments("--format takes dat, index-png, colour-png, strip-png, c or json");
        } else if (arg == "--output") {
            out.output = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return wrong_arguments(("no option " + std::string(arg)).c_str());
        } else if (out.file != nullptr) {
            return wrong_arguments("one palette file at a time");
        } else {
            out.file = argv[i];
        }
    }
    if (out.file == nullptr)
        return wrong_arguments("no palette file");
    return -1;
}

int run(const arguments& a)
{
    std::vector<std::uint8_t> bytes;
    if (const auto s = shadegen::files::read_whole(a.file, SHADEGEN_MAX_FILE_SIZE, bytes); s != file_status::ok)
        return fail(a.file, s == file_status::not_found   ? "file not found."
                            : s == file_status::too_large ? "file larger than 256 MiB."
                                                          : "cannot read the file.");
    shadegen_palette_file_info info{};
    if (shadegen_palette_file_describe(bytes.data(), bytes.size(), &info) != SHADEGEN_OK)
        return fail(a.file, shadegen_status_message(SHADEGEN_ERR_PALETTE_FORMAT));
    shadegen_palette_file palette;
    if (const shadegen_status s = shadegen_palette_file_read_nth(bytes.data(), bytes.size(), a.palette - 1, &palette);
        s != SHADEGEN_OK)
        return fail(a.file, why_not(info, s));
    const int colours = a.colours != 0 ? a.colours : palette.colours;
    if (colours > palette.colours)
        return fail(a.file, std::string(shadegen::formats::format_name(palette.format)) + " of " +
                                plural(palette.colours, "colour") + ", not " + std::to_string(colours));
    const int bits = info.six_bit != 0 ? 6 : 8;
    table_files::tabled_palette tabled;
    if (!table_files::tabulate(palette.palette, colours, bits, tabled))
        return fail(a.file, "cannot make its table.");
    const std::vector<std::uint8_t> out = table_files::file_of(a.format->format, tabled, encode_png);
    const char* path = a.output != nullptr ? a.output : a.format->file_name;
    if (out.empty() || !shadegen::files::replace_file(path, out))
        return fail(path, "cannot write it.");
    std::string said = "wrote " + std::string(path) + ": the table of ";
    said += colours < palette.colours ? "the first " + plural(colours, "colour") + " of "
                                      : "the " + plural(colours, "colour") + " of ";
    said += shadegen::formats::format_name(palette.format);
    said += bits == 6 ? ", read as 6 bits a component\n" : "\n";
    std::fputs(said.c_str(), stdout);
    return std::fflush(stdout) != 0 || std::ferror(stdout) != 0 ? 1 : 0;
}

}  // namespace

int program_main(int argc, char** argv)
{
    shadegen::files::make_write_errors_plain();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        std::fputs("Writes the shading table of a palette file's colours as F: dat (shades.dat), index-png\n"
                   "(shades-index.png), colour-png (shades-colour.png), strip-png (shades-strip.png), c\n"
                   "(shades.h) or json (shades.json); to PATH, or that name in the current directory.\n",
                   stdout);
        return std::fflush(stdout) != 0 || std::ferror(stdout) != 0 ? 1 : 0;
    }
    arguments a;
    if (const int ended = parse(argc, argv, a); ended >= 0)
        return ended;
    try {
        return run(a);
    } catch (const std::bad_alloc&) {
        return fail(a.file, "not enough memory.");
    }
}
