/*
 * Tests the PCX reader in its two stages: read_pcx_header judges a file's header and size, then
 * decode_pcx_image expands the data of an 8-bit single-plane image. Each case encodes a generated
 * image and then patches header fields at their PCX offsets: encoding at 2, bits per pixel at 3,
 * xmin, ymin, xmax, ymax from 4, planes at 65 and bytes per line at 66. A case names the status
 * each stage must give and, when decoding succeeds, the pixels it must yield.
 */
#include <gtest/gtest.h>

#include <functional>

#include "formats/pcx.hpp"
#include "pcx_builder.hpp"

namespace shadegen::testing {
namespace {

pcx_image image_of(std::uint16_t width, std::uint16_t height)
{
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint8_t>(255 - i % 256);
    return patterned_image(width, height, palette);
}

struct decoder_case {
    const char* name;
    std::function<std::vector<std::uint8_t>()> file;
    shadegen_status header;                 // from read_pcx_header
    shadegen_status decoded = SHADEGEN_OK;  // from decode_pcx_image, when the header passed
    std::vector<std::uint8_t> pixels = {};  // expected, when decoding succeeds
};

void PrintTo(const decoder_case& c, std::ostream* os) { *os << c.name; }

std::vector<decoder_case> cases()
{
    // A width of 5 needs a padding byte per line, since PCX lines hold an even number of bytes,
    // and the decoder must leave that byte out of the pixels.
    const pcx_image odd = image_of(5, 3);
    const pcx_image runs = [] {
        pcx_image image = image_of(70, 2);  // a run of 63 and one of 7 per line
        // 0xC7 has both top bits set, so it cannot be stored as a literal byte; every pixel
        // travels inside a run, whose count tops out at 63.
        std::fill(image.pixels.begin(), image.pixels.end(), 0xC7);
        return image;
    }();
    return {
        {"OddWidthPaddedToEven", [=] { return encode_pcx(odd); }, SHADEGEN_OK, SHADEGEN_OK, odd.pixels},
        {"WidePadding",
         [=] {
             pcx_image image = odd;
             // Twelve bytes per line against a width of 5 means seven bytes of each line are
             // padding that the decoder must skip.
             image.bytes_per_line = 12;
             return encode_pcx(image);
         },
         SHADEGEN_OK, SHADEGEN_OK, odd.pixels},
        {"RunsCrossLineEnds",
         [=] {
             pcx_image image = image_of(7, 5);
             std::fill(image.pixels.begin() + 3, image.pixels.begin() + 30, 9);
             image.runs_cross_lines = true;
             return encode_pcx(image);
         },
         SHADEGEN_OK, SHADEGEN_OK,
         [] {
             std::vector<std::uint8_t> p = image_of(7, 5).pixels;
             std::fill(p.begin() + 3, p.begin() + 30, 9);
             return p;
         }()},
        {"RunOf63", [=] { return encode_pcx(runs); }, SHADEGEN_OK, SHADEGEN_OK, runs.pixels},
        {"ImageNotAtOrigin",
         [=] {
             auto bytes = encode_pcx(odd);
             put_u16(bytes, 4, 100);  // xmin, ymin: 100, 200; the size stays 5 x 3
             put_u16(bytes, 6, 200);
             // xmax 104 and ymax 202 give 104 - 100 + 1 = 5 columns and 202 - 200 + 1 = 3 rows, so
             // the size must come from the differences of the bounds.
             put_u16(bytes, 8, 104);
             put_u16(bytes, 10, 202);
             return bytes;
         },
         SHADEGEN_OK, SHADEGEN_OK, odd.pixels},
        {"DataCutShort",
         [=] {
             // After the cut only 272 data bytes follow the 128-byte header; the header is still
             // accepted, and the shortfall shows in decoding.
             auto bytes = encode_pcx(image_of(40, 30));
             bytes.erase(bytes.begin() + 400, bytes.end() - 769);  // the image loses its tail, the palette stays
             return bytes;
         },
         SHADEGEN_OK, SHADEGEN_ERR_PCX_TRUNCATED},
        {"RunCutAfterItsCount",
         [=] {
             auto bytes = encode_pcx(runs);
             // Without this final data byte the data ends on a run's count, and the marker after
             // it must not be taken as that run's value.
             bytes.erase(bytes.end() - 770);  // the last run's value byte
             return bytes;
         },
         SHADEGEN_OK, SHADEGEN_ERR_PCX_TRUNCATED},
        {"HeaderClaimsHugeImage",
         [=] {
             auto bytes = encode_pcx(odd);
             put_u16(bytes, 8, 7999);  // 8000 x 2000 in a file of a few hundred bytes
             put_u16(bytes, 10, 1999);
             // Bytes per line matches the new width, so only the file's size can refute the
             // header, and read_pcx_header refuses it before any decoding.
             put_u16(bytes, 66, 8000);
             return bytes;
         },
         SHADEGEN_ERR_PCX_TRUNCATED},
        {"TooWide",
         [=] {
             auto bytes = encode_pcx(odd);
             // xmax 40000 comes with a 40002-byte line, so the line length stays consistent and
             // the size is what is refused.
             put_u16(bytes, 8, 40000);
             put_u16(bytes, 66, 40002);
             return bytes;
         },
         SHADEGEN_ERR_PCX_TOO_LARGE},
        {"TooManyPixels",
         [=] {
             auto bytes = encode_pcx(odd);
             put_u16(bytes, 8, 8191);  // 8192 x 4097
             put_u16(bytes, 10, 4096);
             // 8192 x 4097 is 33,562,624 pixels, one row more than 8192 x 4096.
             put_u16(bytes, 66, 8192);
             return bytes;
         },
         SHADEGEN_ERR_PCX_TOO_LARGE},
        {"LineShorterThanWidth",
         [=] {
             auto bytes = encode_pcx(odd);
             put_u16(bytes, 66, 4);
             return bytes;
         },
         SHADEGEN_ERR_PCX_DIMENSIONS},
        {"EndBeforeStart",
         [=] {
             auto bytes = encode_pcx(odd);
             put_u16(bytes, 4, 10);
             return bytes;
         },
         SHADEGEN_ERR_PCX_DIMENSIONS},
        {"NoPlanes",
         [=] {
             auto bytes = encode_pcx(odd);
             // With no planes the header still reads, but the image is not indexed 8-bit, so
             // decoding answers with the kind error.
             bytes[65] = 0;
             return bytes;
         },
         SHADEGEN_OK, SHADEGEN_ERR_PCX_KIND},
        {"ThreeBitsPerPixel",
         [=] {
             auto bytes = encode_pcx(odd);
             bytes[3] = 3;
             return bytes;
         },
         SHADEGEN_OK, SHADEGEN_ERR_PCX_KIND},
        // Only 8-bit single-plane images are judged: any other kind is
        // described, whatever its header says, and never decoded.
        {"FourBitReversedBounds",
         [=] {
             pcx_image image = image_of(16, 4);
             // Unlike EndBeforeStart, reversed bounds on a 4-bit header still pass
             // read_pcx_header.
             image.bits_per_pixel = 4;
             auto bytes = encode_pcx(image);
             put_u16(bytes, 4, 20);  // xmin past xmax
             return bytes;
         },
         SHADEGEN_OK, SHADEGEN_ERR_PCX_KIND},
        {"Planes255",
         [=] {
             auto bytes = encode_pcx(odd);
             bytes[65] = 255;
             return bytes;
         },
         SHADEGEN_OK, SHADEGEN_ERR_PCX_KIND},
        {"TwentyFourBitsPerPixel",
         [=] {
             auto bytes = encode_pcx(odd);
             bytes[3] = 24;
             return bytes;
         },
         SHADEGEN_OK, SHADEGEN_ERR_PCX_KIND},
        {"FourBitUncompressed",
         [=] {
             pcx_image image = image_of(16, 4);
             image.bits_per_pixel = 4;
             auto bytes = encode_pcx(image);
             // Uncompressed 4-bit data still reads its header, whereas the 8-bit Uncompressed case
             // below is refused at the header.
             bytes[2] = 0;
             return bytes;
         },
         SHADEGEN_OK, SHADEGEN_ERR_PCX_KIND},
        // A 256-colour palette without its marker byte, or with another one:
        // the image still ends before the last 768 bytes.
        {"NoPaletteMarker",
         [=] {
             pcx_image image = odd;
             image.with_palette = false;
             auto bytes = encode_pcx(image);
             // The palette is appended to an image encoded without one, so the last 768 bytes are
             // palette colours with no marker before them.
             bytes.insert(bytes.end(), image.palette.begin(), image.palette.end());
             return bytes;
         },
         SHADEGEN_OK, SHADEGEN_OK, odd.pixels},
        {"WrongPaletteMarker",
         [=] {
             auto bytes = encode_pcx(odd);
             bytes[bytes.size() - 769] = 11;
             return bytes;
         },
         SHADEGEN_OK, SHADEGEN_OK, odd.pixels},
        {"Uncompressed",
         [=] {
             auto bytes = encode_pcx(odd);
             // An 8-bit image with encoding 0 is refused by read_pcx_header itself, unlike the
             // 4-bit one above.
             bytes[2] = 0;
             return bytes;
         },
         SHADEGEN_ERR_PCX_ENCODING},
        {"NotPcx", [] { return std::vector<std::uint8_t>(2000, 7); }, SHADEGEN_ERR_NOT_PCX},
        {"ShorterThanHeader",
         [=] {
             auto bytes = encode_pcx(odd);
             bytes.resize(100);
             return bytes;
         },
         SHADEGEN_ERR_NOT_PCX},
        {"EightBitWithoutRoomForPalette",
         [=] {
             auto bytes = encode_pcx(odd);
             // 600 bytes hold the header but not a 769-byte marker and palette after it, so an
             // 8-bit header is refused as truncated.
             bytes.resize(600);
             return bytes;
         },
         SHADEGEN_ERR_PCX_TRUNCATED},
    };
}

class PcxDecoder : public ::testing::TestWithParam<decoder_case> {};

TEST_P(PcxDecoder, ReadsOrRefuses)
{
    const decoder_case& c = GetParam();
    const std::vector<std::uint8_t> file = c.file();
    pcx_header header;
    ASSERT_EQ(read_pcx_header(file, header), c.header);
    if (c.header != SHADEGEN_OK)
        return;
    // The header alone must tell 8-bit single-plane images apart: indexed_8bit is false exactly in
    // the cases expected to end with the kind error.
    EXPECT_EQ(header.indexed_8bit(), c.decoded != SHADEGEN_ERR_PCX_KIND);
    // 0xEE fills the buffer first, so any pixel the decoder leaves unwritten fails the comparison
    // unless 0xEE was expected there.
    std::vector<std::uint8_t> pixels(header.pixel_count(), 0xEE);
    ASSERT_EQ(decode_pcx_image(file, header, pixels), c.decoded);
    if (c.decoded == SHADEGEN_OK) {
        EXPECT_EQ(pixels, c.pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PcxDecoder, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PcxHeader, NotesThePaletteMarker)
{
    struct marker_case {
        const char* name;
        std::vector<std::uint8_t> file;
        bool marker;
    };
    // Erasing the byte 769 from the end removes the marker, so the palette's 768 bytes come last
    // with image data just before them.
    std::vector<std::uint8_t> without = encode_pcx(image_of(5, 3));
    without.erase(without.end() - 769);
    std::vector<std::uint8_t> wrong = encode_pcx(image_of(5, 3));
    wrong[wrong.size() - 769] = 0x0D;
    std::vector<std::uint8_t> header_only = encode_pcx(image_of(5, 3));
    header_only.resize(300);
    const marker_case cases[] = {
        {"with", encode_pcx(image_of(5, 3)), true},
        {"without", without, false},
        {"wrong", wrong, false},
        {"shorter than a palette", header_only, false},
    };
    for (const auto& c : cases) {
        pcx_header header;
        std::vector<std::uint8_t> file = c.file;
        file[3] = 4;  // a 4-bit header is read whatever follows it, so the marker is always looked at
        ASSERT_EQ(read_pcx_header(file, header), SHADEGEN_OK) << c.name;
        EXPECT_EQ(header.palette_marker, c.marker) << c.name;
    }
}

TEST(PcxHeader, TellsOtherKindsApart)
{
    struct kind {
        std::uint8_t bits, planes;
    };
    // None of these kinds is indexed 8-bit: 1 bit in one plane, 4 bits in one plane, 1 bit in four
    // planes, and 8 bits in three planes. Even so, each header must still give its width and
    // height.
    for (const kind k : {kind{1, 1}, kind{4, 1}, kind{1, 4}, kind{8, 3}}) {
        pcx_image image = image_of(16, 4);
        image.bits_per_pixel = k.bits;
        image.planes = k.planes;
        image.with_palette = false;
        if (k.planes >= 3)
            image.pixels.resize(3 * image.pixels.size());  // red, green, blue
        pcx_header header;
        ASSERT_EQ(read_pcx_header(encode_pcx(image), header), SHADEGEN_OK);
        EXPECT_FALSE(header.indexed_8bit()) << int{k.bits} << " bits, " << int{k.planes} << " planes";
        EXPECT_EQ(header.width, 16u);
        EXPECT_EQ(header.height, 4u);
    }
}

}  // namespace
}  // namespace shadegen::testing
