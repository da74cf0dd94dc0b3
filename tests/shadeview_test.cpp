// The preview: its picture read back with libpng, and the shadeview program
// as a user meets it.
#include <gtest/gtest.h>

#include <png.h>

#include <functional>

#include "files/shade_file.hpp"
#include "fixtures.hpp"
#include "image_files.hpp"
#include "pcx_builder.hpp"
#include "view/picture.hpp"
#include "view/png_file.hpp"

namespace shadegen::testing {
namespace {

// Every entry a different colour, so a pixel's colour names its index.
eight_bit_palette distinct_palette()
{
    // Red equals the index, which alone keeps all 256 entries apart; green and blue vary with it.
    eight_bit_palette raw;
    for (std::size_t i = 0; i < colour_count; ++i) {
        raw.bytes[3 * i] = static_cast<std::uint8_t>(i);
        raw.bytes[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
        raw.bytes[3 * i + 2] = static_cast<std::uint8_t>(i * 7);
    }
    return raw;
}

table_bytes patterned_table()
{
    // Entry (r, c) is r * 3 + c * 5 + r * c modulo 256; for example, row 5, column 127 gives 1285
    // % 256 = 5.
    table_bytes t{};
    for (std::size_t r = 0; r < 256; ++r)
        for (std::size_t c = 0; c < 256; ++c)
            t[r * 256 + c] = static_cast<std::uint8_t>(r * 3 + c * 5 + r * c);
    return t;
}

struct decoded_png {
    int width = 0, height = 0;
    bool indexed = false;
    std::vector<std::uint8_t> rgb;

    // Reads the pixel at (x, y) from rgb, three bytes per pixel in row-major order.
    std::array<std::uint8_t, 3> at(int x, int y) const
    {
        const auto i =
            3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

decoded_png decode(const std::vector<std::uint8_t>& png)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        throw std::runtime_error(image.message);
    decoded_png out;
    // indexed records whether the file stores palette indices. The pixels are then requested as
    // RGB, so every file compares by colour whatever its storage.
    out.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    return out;
}

std::array<std::uint8_t, 3> colour(const eight_bit_palette& raw, std::size_t index)
{
    return {raw.bytes[3 * index], raw.bytes[3 * index + 1], raw.bytes[3 * index + 2]};
}

TEST(Picture, CellsAndShadedImageHaveTheirPaletteColours)
{
    const eight_bit_palette raw = distinct_palette();
    const table_bytes table = patterned_table();
    // Fifteen indices for a 5 x 3 image, reaching both ends of the palette.
    const std::vector<std::uint8_t> pixels = {0, 1, 2, 3, 250, 17, 99, 128, 200, 255, 42, 7, 64, 65, 66};
    const view::source_image source{5, 3, pixels, {}};

    const view::picture pic = view::draw_picture(raw, table, &source);
    const decoded_png png = decode(view::encode_png(pic.image, raw));
    ASSERT_TRUE(png.indexed);
    ASSERT_EQ(png.width, pic.image.width);
    ASSERT_EQ(png.height, pic.image.height);

    // Each chosen cell must be a solid cell x cell square of the colour of the entry the table
    // holds at that row and column.
    for (const auto& [row, column] : {std::pair{0, 0}, {0, 128}, {5, 127}, {5, 129}, {255, 255}, {100, 200}, {77, 1}}) {
        const auto expected = colour(raw, table[static_cast<std::size_t>(row * 256 + column)]);
        for (int dy = 0; dy < pic.cell; ++dy)
            for (int dx = 0; dx < pic.cell; ++dx)
                ASSERT_EQ(png.at(pic.column_x(column) + dx, pic.row_y(row) + dy), expected)
                    << "row " << row << ", column " << column;
    }

    // The close-up draws columns close_up_first to close_up_last in wider cells, and each is
    // checked across its full width one line below the row's top.
    for (const int row : {0, 9, 200, 255})
        for (const int column : {view::close_up_first, 127, 128, 129, view::close_up_last}) {
            const auto expected = colour(raw, table[static_cast<std::size_t>(row * 256 + column)]);
            for (int dx = 0; dx < pic.close_up_cell_width; ++dx)
                ASSERT_EQ(png.at(pic.close_up_column_x(column) + dx, pic.row_y(row) + 1), expected)
                    << "close-up row " << row << ", column " << column;
        }

    // This table yields seven copies, and none of them is shrunk.
    ASSERT_EQ(pic.copies.size(), 7u);
    for (const view::shaded_copy& copy : pic.copies) {
        ASSERT_EQ(copy.shrink, 1);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const std::size_t p = pixels[static_cast<std::size_t>(y * 5 + x)];
                // Source pixel (x, y) appears at the copy's origin plus (x, y) times its zoom, in
                // the colour of table entry (p, 128 + offset).
                const auto expected = colour(raw, table[p * 256 + static_cast<std::size_t>(128 + copy.offset)]);
                ASSERT_EQ(png.at(copy.x + x * copy.zoom, copy.y + y * copy.zoom), expected)
                    << "offset " << copy.offset << ", pixel " << x << "," << y;
            }
    }
}

// The image is drawn at offsets that span the palette's real ramps.
TEST(Picture, CopiesSpanTheLongestRamp)
{
    struct ramps_case {
        int lighter, darker;  // steps after which row 0 still changes, each way
        std::vector<int> offsets;
    };
    // Each list is 0, plus and minus k, and plus and minus the thirds of k rounded, with repeats
    // dropped, where k is the longer ramp and at least 1. For k = 5, 5/3 ≈ 1.67 and 10/3 ≈ 3.33
    // give 2 and 3; for k = 2 both thirds round to 1.
    const ramps_case cases[] = {
        {0, 0, {-1, 0, 1}},
        {2, 1, {-2, -1, 0, 1, 2}},
        {5, 2, {-5, -3, -2, 0, 2, 3, 5}},
        {3, 24, {-24, -16, -8, 0, 8, 16, 24}},
        {127, 0, {-127, -85, -42, 0, 42, 85, 127}},
    };
    for (const ramps_case& c : cases) {
        table_bytes table{};
        // Every row r holds r throughout, so only row 0 varies, and it alone sets the ramps.
        for (std::size_t row = 0; row < 256; ++row)
            std::fill_n(table.begin() + static_cast<std::ptrdiff_t>(256 * row), 256, static_cast<std::uint8_t>(row));
        // Row 0's ramps change step by step, then repeat their ends.
        for (int s = 1; s <= 127; ++s) {
            // Column 128 stays 0. Lighter columns stop changing after the lighter count of steps,
            // and darker ones start at 101 so they differ from column 128, unless darker is 0,
            // when they stay 0.
            table[static_cast<std::size_t>(128 + s)] = static_cast<std::uint8_t>(std::min(s, c.lighter));
            table[static_cast<std::size_t>(128 - s)] =
                static_cast<std::uint8_t>(c.darker == 0 ? 0 : 100 + std::min(s, c.darker));
        }
        EXPECT_EQ(view::copy_offsets(table, 1), c.offsets) << c.lighter << " lighter, " << c.darker << " darker";
    }
}

TEST(Picture, LargeImagesAreShrunkSmallOnesAreNot)
{
    const eight_bit_palette raw = distinct_palette();
    const table_bytes table = patterned_table();
    std::vector<std::uint8_t> pixels(600 * 300);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i % 251);
    const view::source_image source{600, 300, pixels, {}};
    const view::picture pic = view::draw_picture(raw, table, &source);
    const view::shaded_copy& copy = pic.copies.back();
    // The 600 x 300 image is drawn at a third of its size, so the copy is 200 pixels wide and
    // picture pixel (x, y) samples source pixel (3x, 3y).
    EXPECT_EQ(copy.shrink, 3);
    EXPECT_EQ(copy.zoom, 1);
    // Picture pixel (10, 20) of a copy shows source pixel (30, 60).
    const std::size_t p = pixels[60 * 600 + 30];
    EXPECT_EQ(pic.image.at(copy.x + 10, copy.y + 20), table[p * 256 + static_cast<std::size_t>(128 + copy.offset)]);
    EXPECT_LE(copy.x + 200, pic.image.width);

    const view::picture table_only = view::draw_picture(raw, table, nullptr);
    EXPECT_TRUE(table_only.copies.empty());
    EXPECT_LT(table_only.image.height, pic.image.height);
}

// A palette of fewer colours: only its rows, each taller, and its own
// colours for the labels.
TEST(Picture, FewerRowsAreDrawnTallerAndAlone)
{
    const eight_bit_palette raw = distinct_palette();
    const table_bytes table = patterned_table();
    const view::picture all = view::draw_picture(raw, table, nullptr);
    // All 256 rows are 2 pixels high. The fewer-row heights fit 512 / rows rounded down, at most
    // 32: 512 / 5 is 102, capped to 32, and 512 / 200 is 2.
    EXPECT_EQ(all.row_height, 2);
    for (const auto& [rows, height] : {std::pair{16, 32}, {32, 16}, {5, 32}, {200, 2}}) {
        const view::picture pic = view::draw_picture(raw, table, nullptr, rows);
        EXPECT_EQ(pic.row_height, height) << rows << " rows";
        // Each checked cell is compared on its first and last lines, dy = 0 and dy = row_height -
        // 1, so the whole taller row must hold the table byte.
        for (int row = 0; row < rows; ++row)
            for (const int column : {0, 100, 128, 200})
                for (int dy = 0; dy < pic.row_height; dy += pic.row_height - 1)
                    ASSERT_EQ(pic.image.at(pic.column_x(column), pic.row_y(row) + dy),
                              table[static_cast<std::size_t>(row * 256 + column)])
                        << rows << " rows: row " << row << ", column " << column;
        // Under the last row, every index between column 0's x and column 255's must be below
        // rows, so labels and background use only colours the palette has.
        const int below = pic.row_y(rows) + 1;
        ASSERT_LT(below, pic.image.height);
        for (int x = pic.column_x(0); x < pic.column_x(255); ++x)
            ASSERT_LT(pic.image.at(x, below), rows) << "a label or background of a colour past the palette's";
    }
}

// The program itself.
struct view_case {
    const char* name;
    std::vector<std::string> args;  // after the program name
    // Writes the case's files into the scratch directory before the run.
    std::function<void(const scratch_dir&)> setup;
    int expected_status;
    std::string expected_err;       // whole
    std::string expected_out_part;  // contained in standard output
    // Whether shades.png must be a new PNG; if not, it must keep the bytes written before the run.
    bool writes_picture;
    bool transparent = false;  // the picture has transparent pixels, so is RGBA, not indexed
};

void PrintTo(const view_case& c, std::ostream* os) { *os << c.name; }

// The 6 x 4 8-bit PCX in the distinct palette that most cases start from.
std::vector<std::uint8_t> eight_bit_pcx() { return encode_pcx(patterned_image(6, 4, distinct_palette().bytes)); }

void write_table(const scratch_dir& d) { write_bytes(d / "shades.dat", std::vector<std::uint8_t>(table_size, 3)); }
void good_files(const scratch_dir& d)
{
    write_table(d);
    write_bytes(d / "image.pcx", eight_bit_pcx());
}

// The warning printed when the byte before the last 768 is not 12, while the run still succeeds.
std::string no_marker(const std::string& file)
{
    return "shadeview: " + file +
           ": no palette marker (the byte 12) before the last 768 bytes, which may not be a "
           "palette.\n";
}

// The 8-bit image with its header or marker changed: `at` from the start,
// or from the end when negative.
std::function<void(const scratch_dir&)> changed_image(long at, std::uint8_t value)
{
    return [at, value](const scratch_dir& d) {
        write_table(d);
        auto bytes = eight_bit_pcx();
        // A negative at counts from the end, so -769 is the byte before the last 768, where the
        // marker stands.
        bytes[at >= 0 ? static_cast<std::size_t>(at) : bytes.size() - static_cast<std::size_t>(-at)] = value;
        write_bytes(d / "image.pcx", bytes);
    };
}

// Printed when a file starting as PCX holds no kind of image that is read; the run still succeeds
// and draws the table alone.
const std::string table_alone = "the picture shows the table alone: image.pcx's image is not drawn, as its header is "
                                "of no kind of PCX image that is read";

// Art as artists save it, each with the 16 colours of its palette.
std::function<void(const scratch_dir&)> art_file(const char* name, const std::function<file_bytes()>& make)
{
    return [name, make](const scratch_dir& d) {
        write_table(d);
        write_bytes(d / name, make());
    };
}

png_spec png_art()
{
    // A 12 x 5 PNG of bit depth 4 with 16 palette colours, its pixels cycling through indices 0 to
    // 15.
    png_spec png;
    png.width = 12;
    png.height = 5;
    png.depth = 4;
    png.palette = spread(16);
    for (int i = 0; i < 60; ++i)
        png.pixels.push_back(static_cast<std::uint8_t>(i % 16));
    return png;
}

std::vector<view_case> view_cases()
{
    return {
        {"DrawsImageAndTable", {"image.pcx"}, good_files, 0, "", "wrote shades.png", true},
        {"NamedTableFile",
         {"image.pcx", "other.dat"},
         [](const scratch_dir& d) {
             write_bytes(d / "image.pcx", eight_bit_pcx());
             // The second argument names the table file, read in place of shades.dat, which is
             // absent here.
             write_bytes(d / "other.dat", std::vector<std::uint8_t>(table_size, 1));
         },
         0,
         "",
         "palette of image.pcx",
         true},
        // A PCX image of 4 bits has 16 colours in its header, not at its end.
        {"FourBitImageIsDrawnInItsOwnColours",
         {"four.pcx"},
         [](const scratch_dir& d) {
             write_table(d);
             pcx_image image;
             image.width = 8;
             image.height = 8;
             // Every 4-bit pixel indexes colour 5 of the 16 in the header. The 768 bytes appended
             // after the data must not be read as the palette, since the expected output names 16
             // colours.
             image.bits_per_pixel = 4;
             image.pixels.assign(64, 5);
             auto bytes = encode_pcx(image);
             bytes.resize(bytes.size() + 768, 0x40);  // something that could be taken for a palette
             write_bytes(d / "four.pcx", bytes);
         },
         0,
         "",
         "palette of four.pcx, 16 colours",
         true},
        // Art in the other formats, its palette from the same file.
        {"PngArt",
         {"art.png"},
         art_file("art.png", [] { return png_file(png_art()); }),
         0,
         "",
         "palette of art.png, 16 colours",
         true},
        {"GifArtWithTransparentPixels",
         {"art.gif"},
         art_file("art.gif",
                  [] {
                      gif_image gif;
                      gif.width = 10;
                      gif.height = 4;
                      gif.global = spread(16);
                      gif.pixels.assign(40, 3);
                      // One pixel uses index 7, the transparent one, so the picture needs
                      // transparency and is not indexed.
                      gif.pixels[0] = 7;
                      gif.transparent = 7;
                      return gif_file(gif);
                  }),
         0,
         "",
         "wrote shades.png",
         true,
         true},
        {"BmpArt",
         {"art.bmp"},
         art_file("art.bmp", [] { return bmp_file(spread(16), 4, 16); }),
         0,
         "",
         "palette of art.bmp, 16 colours",
         true},
        {"AsepriteArt",
         {"art.aseprite"},
         art_file("art.aseprite",
                  [] {
                      aseprite_sprite sprite;
                      sprite.width = 2;
                      sprite.height = 2;
                      sprite.palette = spread(16);
                      sprite.layers = {aseprite_layer{1 | 8}};
                      sprite.cels = {aseprite_cel{0, 0, 0, 2, 2, {1, 2, 3, 4}}};
                      return aseprite_file(sprite);
                  }),
         0,
         "",
         "palette of art.aseprite, 16 colours",
         true},
        {"PaletteFileShowsTableAlone",
         {"colours.gpl"},
         art_file("colours.gpl", [] { return text_file(gimp_text(spread(16))); }),
         0,
         "",
         "the picture shows the table alone: colours.gpl's image is not drawn, as it is a GIMP palette, with no image",
         true},
        {"DamagedPngArt",
         {"cut.png"},
         art_file("cut.png",
                  [] {
                      file_bytes b = png_file(png_art());
                      // Cutting the last 20 bytes leaves a PNG whose pixel data ends early, so the
                      // run fails and shades.png keeps its old bytes.
                      b.resize(b.size() - 20);
                      return b;
                  }),
         1,
         "shadeview: cut.png: a PNG image, but the image's pixel data ends early.\n",
         "",
         false},
        {"TrueColourPng",
         {"colours.png"},
         art_file("colours.png", [] { return png_file(spread(4), 2); }),
         1,
         "shadeview: colours.png: a PNG image, but the image has no palette: its pixels are colours, not palette "
         "indices.\n",
         "",
         false},
        // A file starting as PCX but of no kind that is read: its last 768
        // bytes are the palette, as shadegen takes them, and the table is
        // pictured alone.
        {"NoPlanesShowsTableAlone", {"image.pcx"}, changed_image(65, 0), 0, "", table_alone, true},
        {"Planes255ShowsTableAlone", {"image.pcx"}, changed_image(65, 255), 0, "", table_alone, true},
        {"ThreeBitsShowsTableAlone", {"image.pcx"}, changed_image(3, 3), 0, "", table_alone, true},
        {"TwentyFourBitsShowsTableAlone", {"image.pcx"}, changed_image(3, 24), 0, "", table_alone, true},
        {"FourBitReversedBounds",
         {"image.pcx"},
         [](const scratch_dir& d) {
             // An 8-bit image relabelled 4-bit with xmin 200. shadeview, which draws 4-bit PCX
             // images, refuses it with exit 1, although the header reader alone accepts reversed
             // bounds on a 4-bit header.
             changed_image(3, 4)(d);
             auto bytes = read_bytes(d / "image.pcx");
             bytes[4] = 200;  // xmin past xmax
             write_bytes(d / "image.pcx", bytes);
         },
         1,
         "shadeview: image.pcx: PCX header gives impossible dimensions or line length.\n",
         "",
         false},
        {"EightBitReversedBounds",
         {"image.pcx"},
         changed_image(4, 200),
         1,
         "shadeview: image.pcx: PCX header gives impossible dimensions or line length.\n",
         "",
         false},
        // The image is drawn; the palette it is drawn in may be anything.
        {"NoPaletteMarker",
         {"image.pcx"},
         [](const scratch_dir& d) {
             write_table(d);
             auto bytes = eight_bit_pcx();
             // Erasing the byte 769 from the end removes the marker; only a warning is printed,
             // and the run succeeds.
             bytes.erase(bytes.end() - 769);
             write_bytes(d / "image.pcx", bytes);
         },
         0,
         no_marker("image.pcx"),
         "wrote shades.png, 882 x 596",  // the image drawn under the table
         true},
        {"WrongPaletteMarker",
         {"image.pcx"},
         changed_image(-769, 0x0D),
         0,
         no_marker("image.pcx"),
         "wrote shades.png, 882 x 596",  // the image drawn under the table
         true},
        {"NoTable",
         {"image.pcx"},
         [](const scratch_dir& d) { write_bytes(d / "image.pcx", eight_bit_pcx()); },
         1,
         "shadeview: shades.dat: cannot read the table file.\n",
         "",
         false},
        {"ShortTable",
         {"image.pcx"},
         [](const scratch_dir& d) {
             write_bytes(d / "image.pcx", eight_bit_pcx());
             // Both 1000 bytes here and table_size + 1 bytes below are refused, so the table file
             // must be exactly 65,536 bytes.
             write_bytes(d / "shades.dat", std::vector<std::uint8_t>(1000, 0));
         },
         1,
         "shadeview: shades.dat: the table file is not 65,536 bytes.\n",
         "",
         false},
        {"LongTable",
         {"image.pcx", "long.dat"},
         [](const scratch_dir& d) {
             write_bytes(d / "image.pcx", eight_bit_pcx());
             write_bytes(d / "long.dat", std::vector<std::uint8_t>(table_size + 1, 0));
         },
         1,
         "shadeview: long.dat: the table file is not 65,536 bytes.\n",
         "",
         false},
        {"NoPalette",
         {"short.pcx"},
         [](const scratch_dir& d) {
             write_table(d);
             write_bytes(d / "short.pcx", std::vector<std::uint8_t>(500, 10));
         },
         1,
         "shadeview: short.pcx: cannot read palette.\n",
         "",
         false},
        {"MissingImage", {"missing.pcx"}, write_table, 1, "shadeview: missing.pcx: file not found.\n", "", false},
        {"TruncatedImage",
         {"cut.pcx"},
         [](const scratch_dir& d) {
             write_table(d);
             auto bytes = eight_bit_pcx();
             // The first 130 bytes, the 128-byte header and two data bytes, are kept along with
             // the 769-byte marker and palette tail, so only the image data is cut.
             bytes.erase(bytes.begin() + 130, bytes.end() - 769);
             write_bytes(d / "cut.pcx", bytes);
         },
         1,
         "shadeview: cut.pcx: PCX image data ends early.\n",
         "",
         false},
        {"NoArguments", {}, good_files, 1, "usage: shadeview imagefile [tablefile]\n", "", false},
    };
}

class Shadeview : public ::testing::TestWithParam<view_case> {};

TEST_P(Shadeview, PrintsAndWrites)
{
    const view_case& c = GetParam();
    scratch_dir dir;
    c.setup(dir);
    const std::vector<std::uint8_t> earlier = {'o', 'l', 'd'};
    // An old shades.png is written first, so a run that must write nothing can be checked to have
    // left it byte for byte.
    write_bytes(dir / "shades.png", earlier);
    std::vector<std::string> argv = {"shadeview"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    run_options options;
    options.cwd = dir.path();
    const run_result r = run_program(SHADEVIEW_BINARY, argv, options);

    EXPECT_EQ(r.status, c.expected_status) << r.err;
    EXPECT_EQ(r.err, c.expected_err);
    // Finding an empty part gives 0, so cases expecting nothing on standard output pass this check
    // whatever is printed.
    EXPECT_NE(r.out.find(c.expected_out_part), std::string::npos) << r.out;
    if (c.writes_picture) {
        // A written picture must decode, and it must be indexed unless the case has transparent
        // pixels.
        EXPECT_EQ(decode(read_bytes(dir / "shades.png")).indexed, !c.transparent);
    } else {
        EXPECT_EQ(read_bytes(dir / "shades.png"), earlier);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Shadeview, ::testing::ValuesIn(view_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture in the README is what the two programs make of the sample now.
TEST(SampleImage, PictureIsWhatShadeviewDraws)
{
    scratch_dir dir;
    run_options options;
    options.cwd = dir.path();
    const std::string sample = std::string(EXAMPLES_DIR) + "/sample.pcx";
    // Both programs run in the same scratch directory, shadegen first, and shadeview's shades.png
    // is then read from it.
    ASSERT_EQ(run_program(SHADEGEN_BINARY, {"shadegen", sample}, options).status, 0);
    ASSERT_EQ(run_program(SHADEVIEW_BINARY, {"shadeview", sample}, options).status, 0);
    const decoded_png made = decode(read_bytes(dir / "shades.png"));
    const decoded_png committed = decode(read_bytes(std::string(EXAMPLES_DIR) + "/shades.png"));
    EXPECT_EQ(made.width, committed.width);
    EXPECT_EQ(made.height, committed.height);
    // Decoded sizes and RGB pixels are compared, not file bytes.
    EXPECT_TRUE(made.rgb == committed.rgb) << "examples/shades.png is out of date: make it again";
}

}  // namespace
}  // namespace shadegen::testing
