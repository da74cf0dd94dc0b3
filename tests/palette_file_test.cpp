// Palettes from the files artists keep them in, through the library: one
// table of small files, each row naming its format, its colours and its
// status, the traps real files set among them.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "fixtures.hpp"
#include "image_files.hpp"
#include "pcx_builder.hpp"
#include "shadegen.h"

namespace shadegen::testing {
namespace {

// Copies the palette's bytes into a vector, the form a file_case and the reader take; RawPalette
// expects 256 colours from it, so it is 768 bytes.
std::vector<std::uint8_t> bytes_of(const eight_bit_palette& p) { return {p.bytes.begin(), p.bytes.end()}; }

// 0x112233, 0xFF8000, 0x000000, then 0x0A0B0C: the first colours of many cases.
const colours four = {{0x11, 0x22, 0x33}, {0xFF, 0x80, 0x00}, {0, 0, 0}, {0x0A, 0x0B, 0x0C}};
// The colours of `four` laid out red, green, blue, twelve bytes: the first bytes that most text
// cases expect in the palette they read.
const std::vector<std::uint8_t> first_four = {0x11, 0x22, 0x33, 0xFF, 0x80, 0x00, 0, 0, 0, 0x0A, 0x0B, 0x0C};

// Flattens colours into red, green, blue byte triples, so two colours give six bytes; cases use it
// to state the first bytes they expect.
std::vector<std::uint8_t> rgb_bytes(const colours& cs)
{
    std::vector<std::uint8_t> out;
    for (const colour& c : cs)
        out.insert(out.end(), {c.r, c.g, c.b});
    return out;
}

// Colour i is (i mod 256, 255 − i mod 256, 7), so 256 lines start 0 255 7 and then 1 254 7, as
// GimpOf256 expects. At 448 lines every component still lies in 0 to 255, so the failure
// GimpOf448SaysHowMany expects can only come from the count.
std::string gimp_lines(int count)
{
    colours cs;
    for (int i = 0; i < count; ++i)
        cs.push_back({static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(255 - i % 256), 7});
    return gimp_text(cs);
}

// Components of 0 to 63 only, as a VGA palette keeps them.
colours six_bit_colours(std::size_t count)
{
    colours cs;
    // Colour i is (i mod 64, 63 − i mod 64, 7i mod 64), so the first is 0 63 0 and no component
    // passes 63, which is what makes a raw file of them read as six-bit.
    for (std::size_t i = 0; i < count; ++i)
        cs.push_back({static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(63 - i % 64),
                      static_cast<std::uint8_t>(i * 7 % 64)});
    return cs;
}

// One row of the table. Both tests run every row: ReadsOrSaysWhy checks what
// shadegen_palette_file_read returns, and DescribesWhatTheFileIs checks what
// shadegen_palette_file_describe reports of the same bytes.
struct file_case {
    const char* name;
    // The whole file as handed to the library, header and all.
    std::vector<std::uint8_t> file;
    // What the read should return. Describe reports it in info.status, except for
    // SHADEGEN_ERR_PALETTE_FORMAT, where describe fails itself.
    shadegen_status expected;
    // Checked on a successful read and by describe even when the read fails, so a failing row
    // names the format its file would be taken for.
    shadegen_palette_format format = SHADEGEN_PALETTE_RAW;
    // A failed read must leave its output untouched, so on failure only describe checks this;
    // GimpOf448SaysHowMany expects 448 there.
    int colours = 0;                       // read, or (on failure) as the file says, if it says
    // Compared with the start of the palette only after a successful read; an empty list checks
    // nothing.
    std::vector<std::uint8_t> first = {};  // the palette's first bytes
    // Only describe checks it.
    bool six_bit = false;
    // The palettes describe should count: 14 for LumpOf14, 1 for the rest; an unknown format
    // expects 0 whatever this says.
    int palettes = 1;
};

// GoogleTest prints a parameter through this overload, so a failing row shows its name and not its
// bytes.
void PrintTo(const file_case& c, std::ostream* os) { *os << c.name; }

// Builds every row. The files that need more than one call are made first, and the brace list then
// pairs each with its expected status, format, count and first bytes.
std::vector<file_case> cases()
{
    // One full 256-colour palette, shared by the PCX cases and RawPalette.
    const eight_bit_palette full = random_eight_bit_palette(31);
    const std::vector<std::uint8_t> pcx = encode_pcx(patterned_image(4, 2, full.bytes));
    // The last 768 bytes of the PCX: PcxImage expects its palette to start with the first twelve
    // of them.
    const std::vector<std::uint8_t> tail(pcx.end() - 768, pcx.end());
    pcx_image four_bit_image = patterned_image(16, 4);
    four_bit_image.bits_per_pixel = 4;
    std::vector<std::uint8_t> four_bit = encode_pcx(four_bit_image);
    // Writes first_four over the twelve bytes at offset 16 of the four-bit PCX's header, and
    // PcxFourBitHasItsHeaderColours expects those colours, 16 of them, to come back.
    std::memcpy(four_bit.data() + 16, first_four.data(), first_four.size());
    pcx_image true_colour = patterned_image(4, 2);
    // Three planes, with every added byte set to 90, and no palette, so the read should fail with
    // SHADEGEN_ERR_NO_COLOUR_TABLE.
    true_colour.pixels.resize(3 * true_colour.pixels.size(), 90);  // red, green, blue of each pixel
    true_colour.planes = 3;
    true_colour.with_palette = false;
    // The PCX cut to its first 104 bytes, far short of its trailing palette, which should read as
    // truncated.
    std::vector<std::uint8_t> pcx_of_104(pcx.begin(), pcx.begin() + 104);
    // Holds four colours but declares 3, so the reader must stop there. AdobeColourTable expects
    // 0x0A0B0C to be dropped and bytes 9 to 11 to read as zero.
    std::vector<std::uint8_t> act = act_file(four, 3);
    std::vector<std::uint8_t> lump;
    // Fourteen palettes end to end, 14 × 768 = 10752 bytes, which the reader should take as one
    // lump of 14 and read the first of.
    for (std::uint32_t k = 0; k < 14; ++k) {
        const eight_bit_palette p = random_eight_bit_palette(100 + k);
        lump.insert(lump.end(), p.bytes.begin(), p.bytes.end());
    }
    const std::vector<std::uint8_t> lump_first(lump.begin(), lump.begin() + 12);
    std::string ninety_six;
    // Each line is "#" plus six hex digits plus "\n", eight bytes, so 96 lines make 768 bytes, the
    // size of a raw palette, and the reader must still see text.
    for (const colour& c : spread(96))
        ninety_six.append("#").append(hex(c)).append("\n");
    // A leading CRLF, 96 lines of six digits plus CRLF, and a closing CRLF: 2 + 768 + 2 = 772.
    std::string ninety_six_crlf = "\r\n";
    for (const colour& c : spread(96))
        ninety_six_crlf += hex(c) + "\r\n";
    ninety_six_crlf += "\r\n";  // 772 bytes: the size of an Adobe colour table
    // The cases use these six bytes as the start of spread(n) for every n they use, from 8 to 256,
    // so they rely on spread(n) always starting with the same two colours.
    const std::vector<std::uint8_t> spread_first = rgb_bytes({spread(2)});
    std::vector<std::uint8_t> png_cut = png_file(spread(16));
    // Cuts the PNG to 40 bytes, before its palette, which should read as truncated; the RIFF below
    // is cut the same way.
    png_cut.resize(40);
    std::vector<std::uint8_t> riff_cut = riff_file(spread(16), 16);
    riff_cut.resize(40);
    const colours sixteen = spread(16);
    const std::vector<std::uint8_t> sixteen_first = rgb_bytes({sixteen[0], sixteen[1]});

    // Rows where the read scales colours: swatch components are rounded from 0 to 1 onto 0 to 255,
    // so 0.5 gives 128, 0.2 gives 51, gray 0.1 gives 26 in all three channels, 0.998 gives 254 and
    // 0.0019 gives 0. The old six-bit Aseprite chunk's 63 0 32 becomes 255 0 130, with 32 × 255 /
    // 63 ≈ 129.5 rounded up. RawAllBlackIsNotSixBit expects an all-zero raw file not to be called
    // six-bit, even though no byte passes 63.
    return {
        // Raw palettes, Adobe colour tables and lumps, told by their size.
        {"RawPalette",
         bytes_of(full),
         SHADEGEN_OK,
         SHADEGEN_PALETTE_RAW,
         256,
         {full.bytes.begin(), full.bytes.begin() + 12}},
        {"RawOfOneColour", {200, 100, 3}, SHADEGEN_OK, SHADEGEN_PALETTE_RAW, 1, {200, 100, 3}},
        {"RawOf16", raw_file(sixteen), SHADEGEN_OK, SHADEGEN_PALETTE_RAW, 16, sixteen_first},
        {"RawOf64", raw_file(spread(64)), SHADEGEN_OK, SHADEGEN_PALETTE_RAW, 64, spread_first},
        {"RawSixBit", raw_file(six_bit_colours(256)), SHADEGEN_OK, SHADEGEN_PALETTE_RAW, 256, {0, 63, 0}, true},
        {"RawSixBitOf16", raw_file(six_bit_colours(16)), SHADEGEN_OK, SHADEGEN_PALETTE_RAW, 16, {0, 63, 0}, true},
        {"RawAllBlackIsNotSixBit", std::vector<std::uint8_t>(768, 0), SHADEGEN_OK, SHADEGEN_PALETTE_RAW, 256, {0, 0}},
        // Bytes of 0x80 and up without a line end are no text, UTF-8 or not: bright colours.
        {"RawAllWhite", std::vector<std::uint8_t>(768, 252), SHADEGEN_OK, SHADEGEN_PALETTE_RAW, 256, {252, 252, 252}},
        {"RawOfLoneContinuationBytes",
         std::vector<std::uint8_t>(48, 0xA0),
         SHADEGEN_OK,
         SHADEGEN_PALETTE_RAW,
         16,
         {0xA0, 0xA0, 0xA0}},
        {"AdobeColourTable",
         act,
         SHADEGEN_OK,
         SHADEGEN_PALETTE_ACT,
         3,
         {0x11, 0x22, 0x33, 0xFF, 0x80, 0x00, 0, 0, 0, 0, 0, 0}},
        {"AdobeColourTableOfNoColours", act_file(four, 0), SHADEGEN_ERR_PALETTE_ENTRY, SHADEGEN_PALETTE_ACT},
        {"AdobeColourTableOf257", act_file(four, 257), SHADEGEN_ERR_PALETTE_ENTRY, SHADEGEN_PALETTE_ACT},
        {"LumpOf14", lump, SHADEGEN_OK, SHADEGEN_PALETTE_LUMP, 256, lump_first, false, 14},
        {"ShortBinary", std::vector<std::uint8_t>(767, 0x40), SHADEGEN_ERR_PALETTE_FORMAT},
        {"LongBinaryNotPcx", std::vector<std::uint8_t>(5000, 0x40), SHADEGEN_ERR_PALETTE_FORMAT},
        {"Empty", {}, SHADEGEN_ERR_PALETTE_FORMAT},

        // PCX images, told by their header.
        {"PcxImage", pcx, SHADEGEN_OK, SHADEGEN_PALETTE_PCX, 256, {tail.begin(), tail.begin() + 12}},
        {"PcxFourBitHasItsHeaderColours", four_bit, SHADEGEN_OK, SHADEGEN_PALETTE_PCX, 16, first_four},
        {"PcxTwentyFourBitHasNoPalette", encode_pcx(true_colour), SHADEGEN_ERR_NO_COLOUR_TABLE, SHADEGEN_PALETTE_PCX},
        {"PcxOf104Bytes", pcx_of_104, SHADEGEN_ERR_PALETTE_TRUNCATED, SHADEGEN_PALETTE_PCX},

        // GIMP, with and without its header.
        {"Gimp",
         text_file("GIMP Palette\nName: Test\nColumns: 4\n# a comment\n 17  34  51\tDark\n255 128 0 Orange\n\n0 0 0\n"
                   "10 11 12\n"),
         SHADEGEN_OK, SHADEGEN_PALETTE_GIMP, 4, first_four},
        {"GimpWithCrLfAndByteOrderMark",
         text_file("\xEF\xBB\xBFGIMP Palette\r\n17 34 51\r\n255 128 0 x\r\n0 0 0\r\n10 11 12"), SHADEGEN_OK,
         SHADEGEN_PALETTE_GIMP, 4, first_four},
        {"GimpAfterByteOrderMarkAndBlankLine",
         text_file("\xEF\xBB\xBF\r\n\r\nGIMP Palette\r\n" + gimp_text(four, false, "\r\n")), SHADEGEN_OK,
         SHADEGEN_PALETTE_GIMP, 4, first_four},
        {"GimpWithoutHeader", text_file(gimp_text(four, false)), SHADEGEN_OK, SHADEGEN_PALETTE_GIMP, 4, first_four},
        {"GimpWithoutHeaderAfterComments", text_file("# saved by hand\n#\n\n" + gimp_text(four, false)), SHADEGEN_OK,
         SHADEGEN_PALETTE_GIMP, 4, first_four},
        {"GimpWithoutHeaderBlankFirstLineLongAsAPcx", text_file("\n" + gimp_text(spread(60), false)), SHADEGEN_OK,
         SHADEGEN_PALETTE_GIMP, 60, spread_first},
        {"GimpOf256", text_file(gimp_lines(256)), SHADEGEN_OK, SHADEGEN_PALETTE_GIMP, 256, {0, 255, 7, 1, 254, 7}},
        {"GimpOf448SaysHowMany", text_file(gimp_lines(448)), SHADEGEN_ERR_TOO_MANY_COLOURS, SHADEGEN_PALETTE_GIMP, 448},
        {"GimpComponentOver255", text_file("GIMP Palette\n1 2 3\n256 0 0\n"), SHADEGEN_ERR_PALETTE_ENTRY,
         SHADEGEN_PALETTE_GIMP},
        {"GimpTwoComponents", text_file("GIMP Palette\n1 2\n"), SHADEGEN_ERR_PALETTE_ENTRY, SHADEGEN_PALETTE_GIMP},
        {"GimpNegative", text_file("GIMP Palette\n-1 2 3\n"), SHADEGEN_ERR_PALETTE_ENTRY, SHADEGEN_PALETTE_GIMP},
        {"GimpNoColours", text_file("GIMP Palette\nName: none\n"), SHADEGEN_ERR_PALETTE_EMPTY, SHADEGEN_PALETTE_GIMP},

        // JASC-PAL, with and without alpha.
        {"Jasc", text_file(jasc_text(four)), SHADEGEN_OK, SHADEGEN_PALETTE_JASC, 4, first_four},
        {"JascWithAlphaColumn", text_file(jasc_text(four, true)), SHADEGEN_OK, SHADEGEN_PALETTE_JASC, 4, first_four},
        {"JascAfterBlankLineWithBlankLinesBetween",
         text_file("\r\nJASC-PAL\r\n\r\n0100\r\n4\r\n\r\n17 34 51\r\n255 128 0\r\n\r\n0 0 0\r\n10 11 12\r\n"),
         SHADEGEN_OK, SHADEGEN_PALETTE_JASC, 4, first_four},
        {"JascFewerLinesThanItsCount", text_file("JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n"), SHADEGEN_ERR_PALETTE_ENTRY,
         SHADEGEN_PALETTE_JASC, 3},
        {"JascMoreLinesThanItsCount", text_file("JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n"), SHADEGEN_ERR_PALETTE_ENTRY,
         SHADEGEN_PALETTE_JASC, 1},
        {"JascCountOver256", text_file("JASC-PAL\n0100\n300\n1 2 3\n"), SHADEGEN_ERR_TOO_MANY_COLOURS,
         SHADEGEN_PALETTE_JASC, 300},
        {"JascNameAfterColour", text_file("JASC-PAL\n0100\n1\n1 2 3 red\n"), SHADEGEN_ERR_PALETTE_ENTRY,
         SHADEGEN_PALETTE_JASC, 1},

        // Paint.NET.
        {"PaintNet", text_file(paint_net_text(four)), SHADEGEN_OK, SHADEGEN_PALETTE_PAINT_NET, 4, first_four},
        {"PaintNetWithoutComments",
         text_file("FF112233\r\n80FF8000\r\n"),
         SHADEGEN_OK,
         SHADEGEN_PALETTE_PAINT_NET,
         2,
         {0x11, 0x22, 0x33, 0xFF, 0x80, 0x00}},
        {"PaintNetShortLine", text_file("; palette\nFF112233\nFF1122\n"), SHADEGEN_ERR_PALETTE_ENTRY,
         SHADEGEN_PALETTE_PAINT_NET},

        // Hex lists.
        {"Hex", text_file("112233\nFF8000\n#000000\n0a0b0c\n"), SHADEGEN_OK, SHADEGEN_PALETTE_HEX, 4, first_four},
        {"HexWithBlankLines", text_file("\n112233\r\n\r\nff8000\n000000\n0A0B0C\n\n"), SHADEGEN_OK,
         SHADEGEN_PALETTE_HEX, 4, first_four},
        {"HexZeroX", text_file(hex_text(four, "0x")), SHADEGEN_OK, SHADEGEN_PALETTE_HEX, 4, first_four},
        {"HexWithCount", text_file(hex_text(four, "", true)), SHADEGEN_OK, SHADEGEN_PALETTE_HEX, 4, first_four},
        {"HexWithWrongCount", text_file("5\n" + hex_text(four)), SHADEGEN_ERR_PALETTE_ENTRY, SHADEGEN_PALETTE_HEX, 4},
        {"HexOf96Is768BytesNotARawPalette", text_file(ninety_six), SHADEGEN_OK, SHADEGEN_PALETTE_HEX, 96, spread_first},
        {"HexOf772BytesNotAnAdobeTable", text_file(ninety_six_crlf), SHADEGEN_OK, SHADEGEN_PALETTE_HEX, 96,
         spread_first},
        {"HexBlankFirstLineLongAsAPcx", text_file("\n" + hex_text(spread(112))), SHADEGEN_OK, SHADEGEN_PALETTE_HEX, 112,
         spread_first},
        // #RRGGBBAA is a colour and its alpha, not Paint.NET's AARRGGBB.
        {"HexWithAlpha", text_file("#112233FF\n#FF800080\n#00000000\n#0a0b0cff\n"), SHADEGEN_OK, SHADEGEN_PALETTE_HEX,
         4, first_four},
        {"HexBadDigit", text_file("112233\n11223G\n"), SHADEGEN_ERR_PALETTE_ENTRY, SHADEGEN_PALETTE_HEX},
        {"HexTooShort", text_file("112233\n11223\n"), SHADEGEN_ERR_PALETTE_ENTRY, SHADEGEN_PALETTE_HEX},
        {"Text", text_file("hello, world\n"), SHADEGEN_ERR_PALETTE_FORMAT},
        {"ShortText", text_file("hello\n"), SHADEGEN_ERR_PALETTE_FORMAT},
        // Printable, without a line end, of 3 n bytes: text all the same, never a raw palette.
        {"PrintableWithoutLineEnds", text_file(std::string(48, 'A')), SHADEGEN_ERR_PALETTE_FORMAT},
        {"PrintableOfALumpsSize", text_file(std::string(1536, 'z')), SHADEGEN_ERR_PALETTE_FORMAT},
        {"Utf8WithoutLineEnds", text_file("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xA8" + std::string(39, 'a')),
         SHADEGEN_ERR_PALETTE_FORMAT},
        {"Latin1NameOnItsLineIsText",
         text_file("GIMP Palette\nName: Caf\xE9\n#\n255 0 0\n"),
         SHADEGEN_OK,
         SHADEGEN_PALETTE_GIMP,
         1,
         {255, 0, 0}},

        // Microsoft RIFF palettes.
        {"Riff", riff_file(sixteen, 16), SHADEGEN_OK, SHADEGEN_PALETTE_RIFF, 16, sixteen_first},
        {"RiffOf300", riff_file(spread(300), 300), SHADEGEN_ERR_TOO_MANY_COLOURS, SHADEGEN_PALETTE_RIFF, 300},
        {"RiffCut", riff_cut, SHADEGEN_ERR_PALETTE_TRUNCATED, SHADEGEN_PALETTE_RIFF},

        // Adobe Swatch Exchange.
        {"SwatchesRgbAndGrayRounded",
         ase_file({{"RGB ", {0.5f, 0.2f, 1.0f}}, {"Gray", {0.1f}}, {"RGB ", {0.0f, 0.998f, 0.0019f}}}),
         SHADEGEN_OK,
         SHADEGEN_PALETTE_ASE,
         3,
         {128, 51, 255, 26, 26, 26, 0, 254, 0}},
        {"SwatchesCmyk", ase_file({{"RGB ", {0, 0, 0}}, {"CMYK", {0, 1, 1, 0}}}), SHADEGEN_ERR_COLOUR_MODEL,
         SHADEGEN_PALETTE_ASE, 2},
        {"SwatchesLab", ase_file({{"LAB ", {0.5f, 10, -20}}}), SHADEGEN_ERR_COLOUR_MODEL, SHADEGEN_PALETTE_ASE, 1},
        {"SwatchesOutOfRange", ase_file({{"RGB ", {0.5f, 1.5f, 0}}}), SHADEGEN_ERR_PALETTE_ENTRY, SHADEGEN_PALETTE_ASE},

        // Images.
        {"PngIndexed", png_file(sixteen), SHADEGEN_OK, SHADEGEN_PALETTE_PNG, 16, sixteen_first},
        {"PngTrueColourHasNoPalette", png_file(sixteen, 2), SHADEGEN_ERR_NO_COLOUR_TABLE, SHADEGEN_PALETTE_PNG},
        {"PngCutBeforeItsPalette", png_cut, SHADEGEN_ERR_PALETTE_TRUNCATED, SHADEGEN_PALETTE_PNG},
        {"GifGlobalTable", gif_file(sixteen), SHADEGEN_OK, SHADEGEN_PALETTE_GIF, 16, sixteen_first},
        {"GifLocalTable", gif_file(spread(8), false), SHADEGEN_OK, SHADEGEN_PALETTE_GIF, 8, spread_first},
        {"BmpEightBit", bmp_file(spread(256), 8, 0), SHADEGEN_OK, SHADEGEN_PALETTE_BMP, 256, spread_first},
        {"BmpColoursUsed", bmp_file(spread(20), 8, 20), SHADEGEN_OK, SHADEGEN_PALETTE_BMP, 20, spread_first},
        {"BmpFourBit", bmp_file(sixteen, 4, 0), SHADEGEN_OK, SHADEGEN_PALETTE_BMP, 16, sixteen_first},
        {"BmpOneBit", bmp_file(spread(2), 1, 0), SHADEGEN_OK, SHADEGEN_PALETTE_BMP, 2, spread_first},
        {"BmpOs2", bmp_file(sixteen, 4, 0, true), SHADEGEN_OK, SHADEGEN_PALETTE_BMP, 16, sixteen_first},
        {"BmpTrueColourHasNoPalette", bmp_file({}, 24, 0), SHADEGEN_ERR_NO_COLOUR_TABLE, SHADEGEN_PALETTE_BMP},
        {"BmpUsesMoreThanItsBitsHold", bmp_file(sixteen, 4, 17), SHADEGEN_ERR_PALETTE_ENTRY, SHADEGEN_PALETTE_BMP},
        {"Aseprite", aseprite_file({{0x2004, {}}, aseprite_palette(spread(32), 32)}), SHADEGEN_OK,
         SHADEGEN_PALETTE_ASEPRITE, 32, spread_first},
        {"AsepriteOldPalette", aseprite_file({aseprite_old_palette(sixteen)}), SHADEGEN_OK, SHADEGEN_PALETTE_ASEPRITE,
         16, sixteen_first},
        {"AsepriteOldSixBitPalette",
         aseprite_file({aseprite_old_palette({{63, 0, 32}}, 1, true)}),
         SHADEGEN_OK,
         SHADEGEN_PALETTE_ASEPRITE,
         2,
         {0, 0, 0, 255, 0, 130}},
        {"AsepriteNewPaletteBeforeOld", aseprite_file({aseprite_old_palette(spread(2)), aseprite_palette(sixteen, 16)}),
         SHADEGEN_OK, SHADEGEN_PALETTE_ASEPRITE, 16, sixteen_first},
        {"AsepriteOf300", aseprite_file({aseprite_palette(spread(4), 300)}, 32), SHADEGEN_ERR_TOO_MANY_COLOURS,
         SHADEGEN_PALETTE_ASEPRITE, 300},
        {"AsepriteWithoutPalette", aseprite_file({{0x2004, {0, 0}}}, 32), SHADEGEN_ERR_NO_COLOUR_TABLE,
         SHADEGEN_PALETTE_ASEPRITE},
    };
}

// Runs each test below once for every row of cases().
class PaletteFile : public ::testing::TestWithParam<file_case> {};

TEST_P(PaletteFile, ReadsOrSaysWhy)
{
    const file_case& c = GetParam();
    shadegen_palette_file out;
    // Fills the output with 0xA5 bytes, so a byte the reader leaves unwritten shows. After a
    // success every byte past the colours must be zero, and after a failure colours must still
    // read 0xA5A5A5A5.
    std::memset(&out, 0xA5, sizeof out);
    const shadegen_status got = shadegen_palette_file_read(c.file.data(), c.file.size(), &out);
    // Stops the row on a wrong status, so the field checks never read an output that is in a
    // different state, and prints the library's text for the status it got.
    ASSERT_EQ(got, c.expected) << shadegen_status_message(got);
    if (c.expected == SHADEGEN_OK) {
        EXPECT_EQ(out.format, c.format);
        EXPECT_EQ(out.colours, c.colours);
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), out.palette)) << "its first colours";
        // For four colours, bytes 12 to 767 must all be zero: the reader clears the rest of the
        // 256-colour table and does not leave it as it found it.
        for (int i = 3 * c.colours; i < 768; ++i)
            ASSERT_EQ(out.palette[i], 0) << "byte " << i << " past the file's colours";
    } else {
        EXPECT_EQ(out.colours, static_cast<int>(0xA5A5A5A5)) << "a failed read wrote its output";
    }
}

TEST_P(PaletteFile, DescribesWhatTheFileIs)
{
    const file_case& c = GetParam();
    shadegen_palette_file_info info;
    // Fills the info with 0xA5 bytes, as in the read test, so a field describe does not set stands
    // out.
    std::memset(&info, 0xA5, sizeof info);
    const shadegen_status got = shadegen_palette_file_describe(c.file.data(), c.file.size(), &info);
    // Only an unrecognised file makes describe itself fail. Any other failure is reported in
    // info.status while the call succeeds, so a caller learns the format and stated count of a
    // file it cannot read.
    if (c.expected == SHADEGEN_ERR_PALETTE_FORMAT) {
        EXPECT_EQ(got, SHADEGEN_ERR_PALETTE_FORMAT);
        // Zeroed, so that a caller reading it anyway reads no leftovers.
        EXPECT_EQ(info.format, 0);
        EXPECT_EQ(info.status, SHADEGEN_OK);
        EXPECT_EQ(info.colours, 0);
        EXPECT_EQ(info.palettes, 0);
        EXPECT_EQ(info.six_bit, 0);
        EXPECT_EQ(info.size, 0u);
        return;
    }
    ASSERT_EQ(got, SHADEGEN_OK);
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.status, c.expected);
    EXPECT_EQ(info.colours, c.colours);
    EXPECT_EQ(info.six_bit, c.six_bit ? 1 : 0);
    EXPECT_EQ(info.palettes, c.palettes);
    // The size is the whole file's length in bytes, for every format.
    EXPECT_EQ(info.size, c.file.size());
}

// Names each instance after its row, so row names must be unique and valid GoogleTest names.
INSTANTIATE_TEST_SUITE_P(Files, PaletteFile, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Null output or null data with a nonzero size gives SHADEGEN_ERR_NULL. Null data with size 0 is
// treated as an empty file, which has no format.
TEST(PaletteFileRead, NullPointers)
{
    shadegen_palette_file out;
    shadegen_palette_file_info info;
    const std::uint8_t byte = 0;
    EXPECT_EQ(shadegen_palette_file_read(&byte, 1, nullptr), SHADEGEN_ERR_NULL);
    EXPECT_EQ(shadegen_palette_file_read(nullptr, 1, &out), SHADEGEN_ERR_NULL);
    EXPECT_EQ(shadegen_palette_file_read(nullptr, 0, &out), SHADEGEN_ERR_PALETTE_FORMAT);
    EXPECT_EQ(shadegen_palette_file_read_nth(nullptr, 1, 0, &out), SHADEGEN_ERR_NULL);
    EXPECT_EQ(shadegen_palette_file_describe(&byte, 1, nullptr), SHADEGEN_ERR_NULL);
    EXPECT_EQ(shadegen_palette_file_describe(nullptr, 1, &info), SHADEGEN_ERR_NULL);
}

TEST(PaletteFileRead, EachPaletteOfALumpAndNoneBeyond)
{
    std::vector<std::uint8_t> lump;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const eight_bit_palette p = random_eight_bit_palette(200 + k);
        lump.insert(lump.end(), p.bytes.begin(), p.bytes.end());
    }
    shadegen_palette_file out;
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(shadegen_palette_file_read_nth(lump.data(), lump.size(), k, &out), SHADEGEN_OK);
        // Palette k is bytes 768k to 768k + 767 of the lump, copied as they are.
        EXPECT_TRUE(std::equal(out.palette, out.palette + 768, lump.begin() + 768 * k)) << "palette " << k;
        EXPECT_EQ(out.format, SHADEGEN_PALETTE_LUMP);
    }
    std::memset(&out, 0xA5, sizeof out);
    // Index 3 is one past the last palette, and a negative index is refused the same way.
    for (const int beyond : {3, -1})
        EXPECT_EQ(shadegen_palette_file_read_nth(lump.data(), lump.size(), beyond, &out), SHADEGEN_ERR_NO_SUCH_PALETTE);
    const std::vector<std::uint8_t> gimp = text_file(gimp_text(four));
    // A text palette holds only one palette, so index 1 does not exist.
    EXPECT_EQ(shadegen_palette_file_read_nth(gimp.data(), gimp.size(), 1, &out), SHADEGEN_ERR_NO_SUCH_PALETTE);
    // Only the first 768 bytes of the lump are passed, a single raw palette, so it has no palette
    // at index 1.
    EXPECT_EQ(shadegen_palette_file_read_nth(lump.data(), 768, 1, &out), SHADEGEN_ERR_NO_SUCH_PALETTE);
    EXPECT_EQ(out.colours, static_cast<int>(0xA5A5A5A5));
}

// Every format of one palette gives the one table.
TEST(PaletteFileRead, EveryFormatOfOnePaletteGivesTheSameTable)
{
    const eight_bit_palette palette = random_eight_bit_palette(77);
    colours cs;
    for (std::size_t i = 0; i < 256; ++i)
        cs.push_back({palette.bytes[3 * i], palette.bytes[3 * i + 1], palette.bytes[3 * i + 2]});
    std::vector<std::uint8_t> expected(65536);
    // The table of the palette itself at 8 bits; each file's palette is tabled and held against
    // it.
    ASSERT_EQ(shadegen_table(palette.bytes.data(), 8, expected.data()), SHADEGEN_OK);
    std::vector<std::uint8_t> lump = bytes_of(palette);
    // Adds 768 zero bytes, making a lump of two palettes whose first is the one under test.
    lump.insert(lump.end(), 768, 0);
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"GIMP", text_file(gimp_text(cs))},
        {"GIMP without its header", text_file(gimp_text(cs, false))},
        {"JASC-PAL", text_file(jasc_text(cs))},
        {"JASC-PAL with alpha", text_file(jasc_text(cs, true))},
        {"Paint.NET", text_file(paint_net_text(cs))},
        {"hex", text_file(hex_text(cs, ""))},
        {"hex with 0x and a count", text_file(hex_text(cs, "0x", true))},
        {"Adobe colour table", act_file(cs, 256)},
        {"raw", bytes_of(palette)},
        {"lump", lump},
        {"RIFF", riff_file(cs, 256)},
        {"Adobe Swatch Exchange", ase_file(rgb_swatches(cs))},
        {"PNG", png_file(cs)},
        {"GIF", gif_file(cs)},
        {"BMP", bmp_file(cs, 8, 0)},
        {"Aseprite", aseprite_file({aseprite_palette(cs, 256)})},
        {"Aseprite, old chunk", aseprite_file({aseprite_old_palette(cs)})},
        {"PCX", encode_pcx(patterned_image(3, 3, palette.bytes))},
    };
    // Compares whole 65536-byte tables, so every reader must return all 256 colours in the same
    // order and at the same 8-bit scale.
    for (const auto& [what, file] : files) {
        shadegen_palette_file out;
        ASSERT_EQ(shadegen_palette_file_read(file.data(), file.size(), &out), SHADEGEN_OK) << what;
        EXPECT_EQ(out.colours, 256) << what;
        std::vector<std::uint8_t> table(65536);
        ASSERT_EQ(shadegen_table(out.palette, 8, table.data()), SHADEGEN_OK);
        EXPECT_TRUE(table == expected) << what;
    }
}

}  // namespace
}  // namespace shadegen::testing
