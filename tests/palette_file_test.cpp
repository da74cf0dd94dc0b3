// Palettes from the files artists keep them in, through the library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures.hpp"
#include "pcx_builder.hpp"
#include "shadegen.h"

namespace shadegen::testing {
namespace {

std::vector<std::uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::uint8_t> bytes_of(const eight_bit_palette& p) { return {p.bytes.begin(), p.bytes.end()}; }

// 0x112233, 0xFF8000, 0x000000, then 0x0A0B0C: the first colours of most cases.
const std::vector<std::uint8_t> first_four = {0x11, 0x22, 0x33, 0xFF, 0x80, 0x00, 0, 0, 0, 0x0A, 0x0B, 0x0C};

std::string gimp_lines(int count)
{
    std::string s = "GIMP Palette\nName: many\nColumns: 16\n#\n";
    for (int i = 0; i < count; ++i)
        s += std::to_string(i % 256) + " " + std::to_string(255 - i % 256) + " 7\tcolour " + std::to_string(i) + "\n";
    return s;
}

struct file_case {
    const char* name;
    std::vector<std::uint8_t> file;
    shadegen_status expected;
    shadegen_palette_format format = SHADEGEN_PALETTE_RAW;
    int colours = 0;
    std::vector<std::uint8_t> first = {};  // the palette's first bytes
};

void PrintTo(const file_case& c, std::ostream* os) { *os << c.name; }

std::vector<file_case> cases()
{
    eight_bit_palette full = random_eight_bit_palette(31);
    std::vector<std::uint8_t> act = bytes_of(full);
    act.insert(act.end(), {0x00, 0x03, 0xFF, 0xFF});  // three colours used, no transparency
    std::vector<std::uint8_t> act_zero = act;
    act_zero[769] = 0;
    std::vector<std::uint8_t> act_over = act;
    act_over[768] = 0x01;
    act_over[769] = 0x01;  // 257
    const std::vector<std::uint8_t> pcx = encode_pcx(patterned_image(4, 2, full.bytes));
    const std::vector<std::uint8_t> tail(pcx.end() - 768, pcx.end());
    return {
        {"RawPalette",
         bytes_of(full),
         SHADEGEN_OK,
         SHADEGEN_PALETTE_RAW,
         256,
         {full.bytes.begin(), full.bytes.begin() + 12}},
        {"PcxImage", pcx, SHADEGEN_OK, SHADEGEN_PALETTE_PCX, 256, {tail.begin(), tail.begin() + 12}},
        {"AdobeColourTable", act, SHADEGEN_OK, SHADEGEN_PALETTE_ACT, 3,
         [&] {
             std::vector<std::uint8_t> f(full.bytes.begin(), full.bytes.begin() + 9);
             f.insert(f.end(), {0, 0, 0});  // the fourth colour and on are black
             return f;
         }()},
        {"AdobeColourTableOfNoColours", act_zero, SHADEGEN_ERR_PALETTE_ENTRY},
        {"AdobeColourTableOf257", act_over, SHADEGEN_ERR_PALETTE_ENTRY},
        {"Gimp",
         text("GIMP Palette\nName: Test\nColumns: 4\n# a comment\n 17  34  51\tDark\n255 128 0 Orange\n\n0 0 0\n"
              "10 11 12\n"),
         SHADEGEN_OK, SHADEGEN_PALETTE_GIMP, 4, first_four},
        {"GimpWithCrLfAndByteOrderMark",
         text("\xEF\xBB\xBFGIMP Palette\r\n17 34 51\r\n255 128 0 x\r\n0 0 0\r\n10 11 12"), SHADEGEN_OK,
         SHADEGEN_PALETTE_GIMP, 4, first_four},
        {"GimpOf256", text(gimp_lines(256)), SHADEGEN_OK, SHADEGEN_PALETTE_GIMP, 256, {0, 255, 7, 1, 254, 7}},
        {"GimpOf257", text(gimp_lines(257)), SHADEGEN_ERR_TOO_MANY_COLOURS},
        {"GimpComponentOver255", text("GIMP Palette\n1 2 3\n256 0 0\n"), SHADEGEN_ERR_PALETTE_ENTRY},
        {"GimpTwoComponents", text("GIMP Palette\n1 2\n"), SHADEGEN_ERR_PALETTE_ENTRY},
        {"GimpNegative", text("GIMP Palette\n-1 2 3\n"), SHADEGEN_ERR_PALETTE_ENTRY},
        {"GimpNoColours", text("GIMP Palette\nName: none\n"), SHADEGEN_ERR_PALETTE_EMPTY},
        {"Jasc", text("JASC-PAL\r\n0100\r\n4\r\n17 34 51\r\n255 128 0\r\n0 0 0\r\n10 11 12\r\n"), SHADEGEN_OK,
         SHADEGEN_PALETTE_JASC, 4, first_four},
        {"JascFewerLinesThanItsCount", text("JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n"), SHADEGEN_ERR_PALETTE_ENTRY},
        {"JascMoreLinesThanItsCount", text("JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n"), SHADEGEN_ERR_PALETTE_ENTRY},
        {"JascCountOver256", text("JASC-PAL\n0100\n300\n1 2 3\n"), SHADEGEN_ERR_TOO_MANY_COLOURS},
        {"JascNameAfterColour", text("JASC-PAL\n0100\n1\n1 2 3 red\n"), SHADEGEN_ERR_PALETTE_ENTRY},
        {"Hex", text("112233\nFF8000\n#000000\n0a0b0c\n"), SHADEGEN_OK, SHADEGEN_PALETTE_HEX, 4, first_four},
        {"HexWithBlankLines", text("\n112233\r\n\r\nff8000\n000000\n0A0B0C\n\n"), SHADEGEN_OK, SHADEGEN_PALETTE_HEX, 4,
         first_four},
        {"HexBadDigit", text("112233\n11223G\n"), SHADEGEN_ERR_PALETTE_ENTRY},
        {"HexTooShort", text("112233\n11223\n"), SHADEGEN_ERR_PALETTE_ENTRY},
        {"Empty", {}, SHADEGEN_ERR_PALETTE_FORMAT},
        {"Text", text("hello, world\n"), SHADEGEN_ERR_PALETTE_FORMAT},
        {"ShortBinary", std::vector<std::uint8_t>(767, 0x40), SHADEGEN_ERR_PALETTE_FORMAT},
        {"LongBinaryNotPcx", std::vector<std::uint8_t>(5000, 0x40), SHADEGEN_ERR_PALETTE_FORMAT},
    };
}

class PaletteFile : public ::testing::TestWithParam<file_case> {};

TEST_P(PaletteFile, ReadsOrSaysWhy)
{
    const file_case& c = GetParam();
    shadegen_palette_file out;
    std::memset(&out, 0xA5, sizeof out);
    ASSERT_EQ(shadegen_palette_file_read(c.file.data(), c.file.size(), &out), c.expected)
        << shadegen_status_message(shadegen_palette_file_read(c.file.data(), c.file.size(), &out));
    if (c.expected != SHADEGEN_OK) {
        EXPECT_EQ(out.colours, static_cast<int>(0xA5A5A5A5)) << "a failed read wrote its output";
        return;
    }
    EXPECT_EQ(out.format, c.format);
    EXPECT_EQ(out.colours, c.colours);
    EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), out.palette));
    for (int i = 3 * c.colours; i < 768; ++i)
        ASSERT_EQ(out.palette[i], 0) << "byte " << i << " past the file's colours";
}

INSTANTIATE_TEST_SUITE_P(Files, PaletteFile, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaletteFileRead, NullPointers)
{
    shadegen_palette_file out;
    const std::uint8_t byte = 0;
    EXPECT_EQ(shadegen_palette_file_read(&byte, 1, nullptr), SHADEGEN_ERR_NULL);
    EXPECT_EQ(shadegen_palette_file_read(nullptr, 1, &out), SHADEGEN_ERR_NULL);
    EXPECT_EQ(shadegen_palette_file_read(nullptr, 0, &out), SHADEGEN_ERR_PALETTE_FORMAT);
}

// Every format of one palette gives the one table.
TEST(PaletteFileRead, EveryFormatOfOnePaletteGivesTheSameTable)
{
    const eight_bit_palette colours = random_eight_bit_palette(77);
    const auto& b = colours.bytes;
    std::string gimp = "GIMP Palette\n", jasc = "JASC-PAL\n0100\n256\n", hex;
    for (std::size_t i = 0; i < 256; ++i) {
        const std::string rgb =
            std::to_string(b[3 * i]) + " " + std::to_string(b[3 * i + 1]) + " " + std::to_string(b[3 * i + 2]);
        gimp += rgb + "\tname\n";
        jasc += rgb + "\r\n";
        char h[8];
        std::snprintf(h, sizeof h, "%02X%02x%02X\n", b[3 * i], b[3 * i + 1], b[3 * i + 2]);
        hex += h;
    }
    std::vector<std::uint8_t> act = bytes_of(colours);
    act.insert(act.end(), {0x01, 0x00, 0x00, 0x00});
    std::vector<std::uint8_t> expected(65536);
    ASSERT_EQ(shadegen_table(b.data(), 8, expected.data()), SHADEGEN_OK);
    for (const auto& file : {text(gimp), text(jasc), text(hex), act, bytes_of(colours),
                             encode_pcx(patterned_image(3, 3, colours.bytes))}) {
        shadegen_palette_file out;
        ASSERT_EQ(shadegen_palette_file_read(file.data(), file.size(), &out), SHADEGEN_OK);
        EXPECT_EQ(out.colours, 256);
        std::vector<std::uint8_t> table(65536);
        ASSERT_EQ(shadegen_table(out.palette, 8, table.data()), SHADEGEN_OK);
        EXPECT_TRUE(table == expected) << "format " << out.format;
    }
}

}  // namespace
}  // namespace shadegen::testing
