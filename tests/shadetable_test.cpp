// shadetable as a user meets it: every format of a few palettes, each file
// read back by an independent reader (libpng, a C compiler including
// shades.h, Python's JSON parser) and held to the library's table; what
// it says and leaves when a file is no palette; and its PNG images, byte
// for byte libpng's.
#include <gtest/gtest.h>

#include <png.h>

#include <fstream>
#include <sstream>

#include "fixtures.hpp"
#include "image_files.hpp"
#include "shadegen.h"
#include "table_files/libpng_png.hpp"
#include "table_files/table_files.hpp"

namespace shadegen::testing {
namespace {

// One palette file given to shadetable, together with the palette the library is asked to table,
// so that the library's answers can be compared with the program's files.
struct palette_case {
    const char* name;
    const char* file;
    file_bytes bytes;
    std::vector<std::string> options;  // before the file
    // The palette shadetable must table: 8-bit colours, how many, its bits.
    std::vector<std::uint8_t> palette;
    int colours;
    int bits;
};

void PrintTo(const palette_case& c, std::ostream* os) { *os << c.name; }

// Flattens colours into r, g, b bytes, the layout the library's palette arguments take.
std::vector<std::uint8_t> bytes_of(const colours& cs)
{
    std::vector<std::uint8_t> out;
    for (const colour& c : cs)
        out.insert(out.end(), {c.r, c.g, c.b});
    return out;
}

std::vector<palette_case> palette_cases()
{
    const colours all = spread(256), sixteen = spread(16);
    std::vector<std::uint8_t> six(768);
    // i * 7 % 64 keeps every value within 0..63, so the raw file is read as a six-bit palette.
    for (std::size_t i = 0; i < six.size(); ++i)
        six[i] = static_cast<std::uint8_t>(i * 7 % 64);
    file_bytes lump = raw_file(all);
    std::vector<std::uint8_t> second_palette(768);
    // The second palette is the first inverted byte by byte, so taking the first palette instead
    // of the second under --palette 2 cannot pass.
    for (std::size_t i = 0; i < 768; ++i)
        second_palette[i] = static_cast<std::uint8_t>(255 - lump[i]);
    lump.insert(lump.end(), second_palette.begin(), second_palette.end());
    return {
        {"AllColours", "all.pal", raw_file(all), {}, bytes_of(all), 256, 8},
        {"SixteenGimp", "sixteen.gpl", text_file(gimp_text(sixteen)), {}, bytes_of(sixteen), 16, 8},
        {"FirstEight", "sixteen.gpl", text_file(gimp_text(sixteen)), {"--colours", "8"}, bytes_of(sixteen), 8, 8},
        {"SixBitRaw", "vga.pal", file_bytes(six.begin(), six.end()), {}, six, 256, 6},
        {"LumpsSecond", "game.lmp", lump, {"--palette", "2"}, second_palette, 256, 8},
    };
}

// What shadetable makes of the case in `format`: its file's bytes.
file_bytes made(const palette_case& c, const char* format, const scratch_dir& dir)
{
    // Runs shadetable in the scratch directory with the case's options, the format and an output
    // path. It requires success with nothing on standard error and a wrote message, and returns
    // the output file's bytes; each call overwrites out.
    write_bytes(dir / c.file, c.bytes);
    std::vector<std::string> argv = {"shadetable"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {"--format", format, "--output", (dir / "out").string(), c.file});
    run_options options;
    options.cwd = dir.path();
    const run_result r = run_program(SHADETABLE_BINARY, argv, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("wrote"), std::string::npos) << r.out;
    return read_bytes(dir / "out");
}

struct expectations {
    std::vector<std::uint8_t> table;  // 65,536 bytes
    std::vector<std::uint8_t> lighter, darker;
    std::vector<std::uint8_t> colours;  // 8-bit, 768 bytes

    std::array<std::uint8_t, 3> colour(std::size_t entry) const
    {
        return {colours[3 * entry], colours[3 * entry + 1], colours[3 * entry + 2]};
    }
};

expectations expected(const palette_case& c)
{
    // The expected table and step maps come straight from the library's C functions, given the
    // palette padded with zeros to 768 bytes.
    expectations e{std::vector<std::uint8_t>(65536), std::vector<std::uint8_t>(256), std::vector<std::uint8_t>(256),
                   std::vector<std::uint8_t>(768, 0)};
    std::vector<std::uint8_t> palette = c.palette;
    palette.resize(768, 0);
    EXPECT_EQ(shadegen_table_n(palette.data(), c.colours, c.bits, e.table.data()), SHADEGEN_OK);
    EXPECT_EQ(shadegen_step_maps_n(palette.data(), c.colours, c.bits, e.lighter.data(), e.darker.data()), SHADEGEN_OK);
    // Six-bit values widen to 8 bits as v << 2 | v >> 4, copying the top bits into the bottom: 63
    // gives 255, 32 gives 130, 1 gives 4. Bytes past the first colours stay 0.
    for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(c.colours); ++i)
        e.colours[i] = c.bits == 6 ? static_cast<std::uint8_t>(palette[i] << 2 | palette[i] >> 4) : palette[i];
    return e;
}

struct decoded_png {
    std::uint32_t width = 0, height = 0;
    int channels = 0;
    std::vector<std::uint8_t> pixels;
};

decoded_png libpng_decoded(const file_bytes& file)
{
    // This uses libpng's simplified read API. The header is read first, then the format is set to
    // the RGB or grey output wanted, and the pixels are read with a row stride of 0, meaning
    // packed rows.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    decoded_png out;
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
        // A failed read is recorded and the empty result returned, so the size and pixel checks
        // that follow fail as well.
        ADD_FAILURE() << image.message;
        return out;
    }
    out.channels = (image.format & PNG_FORMAT_FLAG_COLOR) != 0 ? 3 : 1;
    image.format = out.channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0)
        ADD_FAILURE() << image.message;
    return out;
}

// The steps after which a colour of the first `colours` still changes: the
// longest ramp the library reports.
int longest_ramp(const palette_case& c)
{
    std::vector<std::uint8_t> palette = c.palette;
    palette.resize(768, 0);
    shadegen_palette_report_n report;
    EXPECT_EQ(shadegen_report_n(palette.data(), c.colours, c.bits, &report), SHADEGEN_OK);
    // At least 1, so even a palette with no ramps gets a strip three columns wide.
    return std::max({report.summary.lighter.longest, report.summary.darker.longest, 1});
}

class Shadetable : public ::testing::TestWithParam<palette_case> {};

TEST_P(Shadetable, WritesEveryFormatOfTheTable)
{
    const palette_case& c = GetParam();
    const expectations e = expected(c);
    scratch_dir dir;

    EXPECT_EQ(made(c, "dat", dir), e.table);

    // The index image is 256 x 256 grey, and its 65,536 bytes must equal the table's entries in
    // order.
    const decoded_png index = libpng_decoded(made(c, "index-png", dir));
    EXPECT_EQ(index.width, 256u);
    EXPECT_EQ(index.height, 256u);
    EXPECT_EQ(index.channels, 1);
    EXPECT_TRUE(index.pixels == e.table) << "the index image is not the table";

    const decoded_png colour = libpng_decoded(made(c, "colour-png", dir));
    ASSERT_EQ(colour.pixels.size(), 3u * 65536);
    std::size_t wrong = 0;
    // Each pixel of the colour image must be the 8-bit colour of the entry the table gives for it.
    for (std::size_t i = 0; i < 65536; ++i)
        wrong +=
            std::equal(colour.pixels.begin() + static_cast<std::ptrdiff_t>(3 * i),
                       colour.pixels.begin() + static_cast<std::ptrdiff_t>(3 * i + 3), e.colour(e.table[i]).begin())
                ? 0
                : 1;
    EXPECT_EQ(wrong, 0u) << "pixels of the colour image";

    const int k = longest_ramp(c);
    const decoded_png strip = libpng_decoded(made(c, "strip-png", dir));
    EXPECT_EQ(strip.width, static_cast<std::uint32_t>(2 * k + 1));
    EXPECT_EQ(strip.height, static_cast<std::uint32_t>(c.colours));
    wrong = 0;
    for (std::uint32_t row = 0; row < strip.height; ++row)
        for (std::uint32_t x = 0; x < strip.width; ++x) {
            // Strip row r shows columns 128 - k to 128 + k of table row r: for k = 3, columns 125
            // to 131, seven pixels wide.
            const auto want = e.colour(e.table[256 * row + static_cast<std::size_t>(128 - k) + x]);
            const std::uint8_t* got = strip.pixels.data() + 3 * (row * strip.width + x);
            wrong += std::equal(want.begin(), want.end(), got) ? 0 : 1;
        }
    EXPECT_EQ(wrong, 0u) << "pixels of the strip";

#ifndef _WIN32
    // A C99 program including shades.h writes out its array.
    write_bytes(dir / "shades.h", made(c, "c", dir));
    // The program requires the array to be 65,536 bytes and prints it raw, so the header must hold
    // every row of the table even when the palette has fewer colours. -Werror also fails on any
    // warning the header causes.
    const std::string program =
        "#include <stdio.h>\n#include \"shades.h\"\n"
        "int main(void) { return fwrite(shades, 1, sizeof shades, stdout) == 65536 ? 0 : 1; }\n";
    write_bytes(dir / "print.c", file_bytes(program.begin(), program.end()));
    run_options in_dir;
    in_dir.cwd = dir.path();
    const run_result compiled = run_program(
        C_COMPILER, {"cc", "-std=c99", "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-o", "print", "print.c"}, in_dir);
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    const run_result printed = run_program((dir / "print").string(), {"print"}, in_dir);
    EXPECT_TRUE(printed.out == std::string(e.table.begin(), e.table.end())) << "the C header's array";

    // Python's JSON parser reads it all back.
    write_bytes(dir / "shades.json", made(c, "json", dir));
    // The script checks that each list has one item per colour and each table row 256 items. It
    // then prints the count, palette, lighter, darker and table rows as one line of numbers
    // separated by spaces.
    const std::string reader = "import json, sys\n"
                               "d = json.load(open('shades.json'))\n"
                               "n = d['colours']\n"
                               "assert len(d['palette']) == n and len(d['lighter']) == n and len(d['darker']) == n\n"
                               "assert len(d['table']) == n and all(len(r) == 256 for r in d['table'])\n"
                               "sys.stdout.write(' '.join(str(v) for v in [n] + sum(d['palette'], []) + d['lighter']"
                               " + d['darker'] + sum(d['table'], [])))\n";
    const run_result parsed = run_program(PYTHON, {"python3", "-c", reader}, in_dir);
    ASSERT_EQ(parsed.status, 0) << parsed.err;
    // The same sequence is built from the expectations, using only the first colours entries of
    // each map and the first colours rows of the table.
    std::ostringstream want;
    want << c.colours;
    for (int i = 0; i < 3 * c.colours; ++i)
        want << ' ' << int{e.colours[static_cast<std::size_t>(i)]};
    for (const auto* map : {&e.lighter, &e.darker})
        for (int i = 0; i < c.colours; ++i)
            want << ' ' << int{(*map)[static_cast<std::size_t>(i)]};
    for (std::size_t i = 0; i < 256 * static_cast<std::size_t>(c.colours); ++i)
        want << ' ' << int{e.table[i]};
    EXPECT_TRUE(parsed.out == want.str()) << "the JSON file";
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, Shadetable, ::testing::ValuesIn(palette_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Files and arguments it refuses: what it says, and that it writes nothing,
// an earlier file left as it was.
TEST(Shadetable, RefusesAndLeavesTheEarlierFile)
{
    // Each case runs in a fresh directory holding words.txt, many.gpl, one.gpl and an old
    // shades.dat. A refusal must print its message, write nothing to standard output, keep
    // shades.dat's bytes and leave exactly those four files.
    struct refusal {
        const char* name;
        std::vector<std::string> argv;
        int status;
        std::string err;
    };
    const refusal cases[] = {
        {"NoPaletteFile",
         {"shadetable", "words.txt"},
         1,
         "shadetable: words.txt: not a palette file: neither a palette (GIMP, JASC-PAL, Paint.NET, hex list, Adobe "
         "colour table or swatches, RIFF, raw), nor an image with one (PNG, GIF, BMP, PCX, Aseprite)\n"},
        {"TooManyColours",
         {"shadetable", "many.gpl"},
         1,
         "shadetable: many.gpl: a GIMP palette of 300 colours; a table holds 256\n"},
        {"NoSuchPalette",
         {"shadetable", "--palette", "2", "one.gpl"},
         1,
         "shadetable: one.gpl: a GIMP palette of 1 palette\n"},
        {"MoreColoursThanItHas",
         {"shadetable", "--colours", "20", "one.gpl"},
         1,
         "shadetable: one.gpl: a GIMP palette of 4 colours, not 20\n"},
        {"Missing", {"shadetable", "gone.gpl"}, 1, "shadetable: gone.gpl: file not found.\n"},
        {"UnknownFormat",
         {"shadetable", "--format", "gif", "one.gpl"},
         2,
         "shadetable: --format takes dat, index-png, colour-png, strip-png, c or json\n"},
        {"NoFile", {"shadetable"}, 2, "shadetable: no palette file\n"},
    };
    const std::string usage =
        "usage: shadetable [--colours N] [--palette K] [--format F] [--output PATH] PALETTE_FILE\n";
    for (const refusal& c : cases) {
        scratch_dir dir;
        write_bytes(dir / "words.txt", text_file("hello\nthere\n"));
        write_bytes(dir / "many.gpl", text_file(gimp_text(spread(300))));
        write_bytes(dir / "one.gpl", text_file(gimp_text(spread(4))));
        const file_bytes earlier = {'o', 'l', 'd'};
        write_bytes(dir / "shades.dat", earlier);
        run_options options;
        options.cwd = dir.path();
        const run_result r = run_program(SHADETABLE_BINARY, c.argv, options);
        EXPECT_EQ(r.status, c.status) << c.name;
        // Usage errors, with exit status 2, are followed by the usage line; file errors, with
        // status 1, are not.
        EXPECT_EQ(r.err, c.status == 2 ? c.err + usage : c.err) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(read_bytes(dir / "shades.dat"), earlier) << c.name;
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
            ++files;
        EXPECT_EQ(files, 4u) << c.name << ": something was left behind";
    }
}

// Its PNG images written without libpng are libpng's, byte for byte: the
// table's images, strips of every shape, rows that fill zlib's window
// exactly, small images that libpng gives a smaller window, a single row.
TEST(TablePng, StoredIsLibpngsByteForByte)
{
    struct image_case {
        int width, height, channels;
    };
    // The 5 widths and 6 heights add 30 three-channel images to the four fixed ones.
    std::vector<image_case> cases = {{256, 256, 1}, {256, 256, 3}, {127, 256, 1}, {1, 300, 1}};
    for (const int width : {1, 3, 49, 101, 255})
        for (const int height : {1, 2, 16, 64, 200, 256})
            cases.push_back({width, height, 3});
    for (const image_case& c : cases) {
        table_files::png_image image{c.width, c.height, c.channels, {}};
        // Pixels follow i * 31 + i / 7 modulo 256, the same bytes for both writers.
        for (int i = 0; i < c.width * c.height * c.channels; ++i)
            image.pixels.push_back(static_cast<std::uint8_t>(i * 31 + i / 7));
        EXPECT_TRUE(table_files::stored_png(image) == table_files::libpng_png(image))
            << c.width << " x " << c.height << " x " << c.channels;
    }
}

}  // namespace
}  // namespace shadegen::testing
