// libshadegen's C interface as a program using it meets it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "fixtures.hpp"
#include "palettes.hpp"
#include "pcx_builder.hpp"
#include "shadegen.h"
#include "shading/reference.hpp"

// In C, where a status is any int.
extern "C" const char* message_of_number(int status);

namespace shadegen::testing {
namespace {

// Everything a call can write, filled with a marker byte first, so a failed
// call can be seen to have written nothing.
struct outputs {
    // Sized by the library's own constant, so every byte a table call may write sits inside this
    // object and is covered by the byte comparison after a failed call.
    std::uint8_t table[SHADEGEN_TABLE_SIZE];
    std::uint8_t lighter[256], darker[256];
    std::uint8_t palette[SHADEGEN_PALETTE_SIZE];
    shadegen_pcx_info info;
    shadegen_palette_report report;
    // Exactly 24 bytes for the 6 by 4 test image: the decode cases pass 24 to succeed, while 23
    // and 25 must both be refused as the wrong size.
    std::uint8_t pixels[6 * 4];

    // Every byte is set to 0xA5, padding included, so two fresh instances are byte-identical and
    // memcmp can tell whether a call touched any of them.
    outputs() { std::memset(static_cast<void*>(this), 0xA5, sizeof *this); }
};

// Random palette 1, used wherever a six-bit call is expected to succeed, and also as a 768-byte
// buffer that is not a PCX file.
const std::array<std::uint8_t, 768> six_bit = random_palette(1).values();
// Byte 766 is 3 * 255 + 1, the second component of entry 255; setting it to 64 puts one value just
// past the six-bit maximum, so six-bit calls on this palette return SHADEGEN_ERR_RANGE while
// eight-bit calls accept it.
const std::array<std::uint8_t, 768> over_63 = [] {
    auto p = six_bit;
    p[766] = 64;
    return p;
}();
// A 6 by 4 image, so 24 pixels, carrying the eight-bit form of random palette 2; the round-trip
// test rebuilds the same image to compare against.
const std::vector<std::uint8_t> pcx_6x4 =
    encode_pcx(patterned_image(6, 4, to_eight_bit_palette(random_palette(2)).bytes));
// A 16 by 4 image marked as 4 bits per pixel: its header reads successfully, but decoding must
// refuse it with SHADEGEN_ERR_PCX_KIND.
const std::vector<std::uint8_t> pcx_4bit = [] {
    pcx_image image = patterned_image(16, 4);
    image.bits_per_pixel = 4;
    return encode_pcx(image);
}();

// One call to the C interface: the name becomes the test's suffix, the call writes only into the
// outputs it is given, and expected is the status it must return.
struct api_case {
    const char* name;
    std::function<shadegen_status(outputs&)> call;
    shadegen_status expected;
};

// Found by argument-dependent lookup, so a failing parameter is printed by its name rather than as
// raw bytes.
void PrintTo(const api_case& c, std::ostream* os) { *os << c.name; }

// The lambdas hold raw pointers into namespace-level arrays and vectors, which live for the whole
// program and so outlast every test that runs these calls.
std::vector<api_case> cases()
{
    const std::uint8_t* p = six_bit.data();
    const std::uint8_t* pcx = pcx_6x4.data();
    const std::size_t pcx_size = pcx_6x4.size();
    // Some cases fix an order of checks. A null pointer beside bad bits gives SHADEGEN_ERR_NULL,
    // so nulls are checked first. Exactly 768 bytes count as a palette but 767 do not. A 127-byte
    // header is not a PCX file, while 700 bytes pass as a header yet end before the palette.
    return {
        {"TableFromSixBits", [=](outputs& o) { return shadegen_table(p, 6, o.table); }, SHADEGEN_OK},
        {"TableFromEightBits", [=](outputs& o) { return shadegen_table(over_63.data(), 8, o.table); }, SHADEGEN_OK},
        {"TableNullPalette", [](outputs& o) { return shadegen_table(nullptr, 8, o.table); }, SHADEGEN_ERR_NULL},
        {"TableNullTable", [=](outputs&) { return shadegen_table(p, 8, nullptr); }, SHADEGEN_ERR_NULL},
        {"TableNullBeforeBits", [](outputs&) { return shadegen_table(nullptr, 5, nullptr); }, SHADEGEN_ERR_NULL},
        {"TableBitsZero", [=](outputs& o) { return shadegen_table(p, 0, o.table); }, SHADEGEN_ERR_BITS},
        {"TableBitsSeven", [=](outputs& o) { return shadegen_table(p, 7, o.table); }, SHADEGEN_ERR_BITS},
        {"TableBitsNegative", [=](outputs& o) { return shadegen_table(p, -8, o.table); }, SHADEGEN_ERR_BITS},
        {"TableSixBitsOver63", [](outputs& o) { return shadegen_table(over_63.data(), 6, o.table); },
         SHADEGEN_ERR_RANGE},
        {"StepMaps", [=](outputs& o) { return shadegen_step_maps(p, 6, o.lighter, o.darker); }, SHADEGEN_OK},
        {"StepMapsNullLighter", [=](outputs& o) { return shadegen_step_maps(p, 6, nullptr, o.darker); },
         SHADEGEN_ERR_NULL},
        {"StepMapsNullDarker", [=](outputs& o) { return shadegen_step_maps(p, 6, o.lighter, nullptr); },
         SHADEGEN_ERR_NULL},
        {"StepMapsBits", [=](outputs& o) { return shadegen_step_maps(p, 16, o.lighter, o.darker); }, SHADEGEN_ERR_BITS},
        {"StepMapsOver63", [](outputs& o) { return shadegen_step_maps(over_63.data(), 6, o.lighter, o.darker); },
         SHADEGEN_ERR_RANGE},
        {"PcxPalette", [=](outputs& o) { return shadegen_pcx_palette(pcx, pcx_size, o.palette); }, SHADEGEN_OK},
        {"PcxPaletteOfExactly768Bytes", [=](outputs& o) { return shadegen_pcx_palette(p, 768, o.palette); },
         SHADEGEN_OK},
        {"PcxPaletteOf767Bytes", [=](outputs& o) { return shadegen_pcx_palette(p, 767, o.palette); },
         SHADEGEN_ERR_NO_PALETTE},
        {"PcxPaletteOfNothing", [](outputs& o) { return shadegen_pcx_palette(nullptr, 0, o.palette); },
         SHADEGEN_ERR_NO_PALETTE},
        {"PcxPaletteNullFile", [](outputs& o) { return shadegen_pcx_palette(nullptr, 800, o.palette); },
         SHADEGEN_ERR_NULL},
        {"PcxPaletteNullOut", [=](outputs&) { return shadegen_pcx_palette(pcx, pcx_size, nullptr); },
         SHADEGEN_ERR_NULL},
        {"PcxHeader", [=](outputs& o) { return shadegen_pcx_header(pcx, pcx_size, &o.info); }, SHADEGEN_OK},
        {"PcxHeaderOfFourBitImage",
         [](outputs& o) { return shadegen_pcx_header(pcx_4bit.data(), pcx_4bit.size(), &o.info); }, SHADEGEN_OK},
        {"PcxHeaderShort", [=](outputs& o) { return shadegen_pcx_header(pcx, 127, &o.info); }, SHADEGEN_ERR_NOT_PCX},
        {"PcxHeaderNullInfo", [=](outputs&) { return shadegen_pcx_header(pcx, pcx_size, nullptr); }, SHADEGEN_ERR_NULL},
        {"PcxHeaderNullFile", [](outputs& o) { return shadegen_pcx_header(nullptr, 128, &o.info); }, SHADEGEN_ERR_NULL},
        {"PcxHeaderCutBeforePalette", [=](outputs& o) { return shadegen_pcx_header(pcx, 700, &o.info); },
         SHADEGEN_ERR_PCX_TRUNCATED},
        {"PcxDecode", [=](outputs& o) { return shadegen_pcx_decode(pcx, pcx_size, o.pixels, 24); }, SHADEGEN_OK},
        {"PcxDecodeBufferTooSmall", [=](outputs& o) { return shadegen_pcx_decode(pcx, pcx_size, o.pixels, 23); },
         SHADEGEN_ERR_BUFFER_SIZE},
        {"PcxDecodeBufferTooLarge", [=](outputs& o) { return shadegen_pcx_decode(pcx, pcx_size, o.pixels, 25); },
         SHADEGEN_ERR_BUFFER_SIZE},
        {"PcxDecodeFourBitImage",
         [](outputs& o) { return shadegen_pcx_decode(pcx_4bit.data(), pcx_4bit.size(), o.pixels, 64); },
         SHADEGEN_ERR_PCX_KIND},
        {"PcxDecodeNotPcx", [=](outputs& o) { return shadegen_pcx_decode(p, 768, o.pixels, 24); },
         SHADEGEN_ERR_NOT_PCX},
        {"PcxDecodeNullPixels", [=](outputs&) { return shadegen_pcx_decode(pcx, pcx_size, nullptr, 24); },
         SHADEGEN_ERR_NULL},
        {"Report", [=](outputs& o) { return shadegen_report(p, 6, &o.report); }, SHADEGEN_OK},
        {"ReportNull", [=](outputs&) { return shadegen_report(p, 6, nullptr); }, SHADEGEN_ERR_NULL},
        {"ReportBits", [=](outputs& o) { return shadegen_report(p, 4, &o.report); }, SHADEGEN_ERR_BITS},
        {"ReportOver63", [](outputs& o) { return shadegen_report(over_63.data(), 6, &o.report); }, SHADEGEN_ERR_RANGE},
    };
}

class Library : public ::testing::TestWithParam<api_case> {};

TEST_P(Library, ReturnsItsStatusAndWritesOnlyOnSuccess)
{
    const api_case& c = GetParam();
    // A never-used instance, kept as the picture of untouched outputs.
    const auto before = std::make_unique<outputs>();
    const auto o = std::make_unique<outputs>();
    const shadegen_status got = c.call(*o);
    // On a mismatch, the message of the status actually returned is printed, to show which check
    // fired.
    EXPECT_EQ(got, c.expected) << shadegen_status_message(got);
    // Successful calls are checked only for their status here; their contents are compared in the
    // tests further down.
    if (c.expected != SHADEGEN_OK) {
        // Both were filled byte by byte, padding included, and a failed call
        // must not have written a byte.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison,cert-exp42-c,cert-flp37-c)
        EXPECT_EQ(std::memcmp(o.get(), before.get(), sizeof(outputs)), 0) << "a failed call wrote its outputs";
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, Library, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryStatus, EveryStatusHasItsOwnNeutralMessage)
{
    std::set<std::string> seen;
    // Walks every value from SHADEGEN_OK to SHADEGEN_ERR_NOT_IMAGE, so the statuses must be
    // numbered without gaps. Each message must be distinct, since a repeat fails the set
    // insertion.
    for (int s = SHADEGEN_OK; s <= SHADEGEN_ERR_NOT_IMAGE; ++s) {
        const std::string message = shadegen_status_message(static_cast<shadegen_status>(s));
        EXPECT_TRUE(seen.insert(message).second) << "status " << s << " shares its message: " << message;
        // No message may name the program or its files, or contain a newline.
        for (const char* program_word : {"shades.dat", "shadegen", "shadeview", "\n"})
            EXPECT_EQ(message.find(program_word), std::string::npos) << message;
    }
    // Passes plain ints through the C-declared function, so values outside the enum, such as -1,
    // one past the last status, and 999, reach the library directly.
    for (const int unknown : {-1, SHADEGEN_ERR_NOT_IMAGE + 1, 999})
        EXPECT_STREQ(message_of_number(unknown), "unknown status");
}

// Eight-bit palettes with their low two bits set at random: the library
// drops them, as the tool does.
eight_bit_palette with_noise(const working_palette& palette, std::uint32_t seed)
{
    // A byte of 40 given noise 3 becomes 43; once the low two bits are dropped, both give the same
    // value, so the table must not change.
    eight_bit_palette raw = to_eight_bit_palette(palette);
    const eight_bit_palette noise = random_eight_bit_palette(seed);
    for (std::size_t i = 0; i < palette_size; ++i)
        raw.bytes[i] = static_cast<std::uint8_t>(raw.bytes[i] | (noise.bytes[i] & 3));
    return raw;
}

TEST(Library, TablesAndStepMapsAreTheReferenceOnes)
{
    // The reference tables and the output table are allocated on the heap because a full table is
    // large.
    const auto expected = std::make_unique<reference::tables>();
    const auto table = std::make_unique<table_bytes>();
    // Pre-incremented for each palette, so every palette gets different noise, starting from seed
    // 1.
    std::uint32_t seed = 0;
    for (const auto& [name, palette] : test_palettes()) {
        reference::generate(palette, *expected);
        ASSERT_EQ(shadegen_table(palette.data(), 6, table->data()), SHADEGEN_OK);
        // Compared with == inside EXPECT_TRUE, so a mismatch reports only the palette name rather
        // than every byte of the table.
        EXPECT_TRUE(*table == expected->shade_table) << name << ", 6 bits";
        const eight_bit_palette raw = with_noise(palette, ++seed);
        ASSERT_EQ(shadegen_table(raw.bytes.data(), 8, table->data()), SHADEGEN_OK);
        EXPECT_TRUE(*table == expected->shade_table) << name << ", 8 bits";
        step_map lighter, darker;
        // Step maps are checked only in their eight-bit, noisy form, against the same reference
        // maps.
        ASSERT_EQ(shadegen_step_maps(raw.bytes.data(), 8, lighter.data(), darker.data()), SHADEGEN_OK);
        EXPECT_EQ(lighter, expected->lighter_step) << name;
        EXPECT_EQ(darker, expected->darker_step) << name;
    }
}

TEST(Library, OutputsMayOverlapInputs)
{
    const working_palette palette = random_palette(9);
    const auto expected = std::make_unique<reference::tables>();
    reference::generate(palette, *expected);

    // The palette at the start of the table it is made into.
    const auto table = std::make_unique<table_bytes>();
    // The palette fills the first 768 bytes of the very buffer the table is written into. A
    // matching result shows the palette is fully read before any of the table is written.
    std::copy(palette.values().begin(), palette.values().end(), table->begin());
    ASSERT_EQ(shadegen_table(table->data(), 6, table->data()), SHADEGEN_OK);
    EXPECT_TRUE(*table == expected->shade_table);

    // A PCX file's palette taken out onto its own end.
    std::vector<std::uint8_t> file = pcx_6x4;
    // The last 768 bytes are copied first. Extracting the palette onto exactly the place it came
    // from must then leave those bytes unchanged.
    const std::vector<std::uint8_t> tail(file.end() - 768, file.end());
    ASSERT_EQ(shadegen_pcx_palette(file.data(), file.size(), file.data() + file.size() - 768), SHADEGEN_OK);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), file.end() - 768));
}

TEST(Library, PcxImageComesBackAsItWasEncoded)
{
    const pcx_image image = patterned_image(6, 4, to_eight_bit_palette(random_palette(2)).bytes);
    shadegen_pcx_info info{};
    ASSERT_EQ(shadegen_pcx_header(pcx_6x4.data(), pcx_6x4.size(), &info), SHADEGEN_OK);
    EXPECT_EQ(info.width, 6u);
    EXPECT_EQ(info.height, 4u);
    // indexed_8bit is 1 for the eight-bit file and 0 for the four-bit one, while bits_per_pixel
    // keeps the value the header declares.
    EXPECT_EQ(info.indexed_8bit, 1);
    std::vector<std::uint8_t> pixels(24);
    ASSERT_EQ(shadegen_pcx_decode(pcx_6x4.data(), pcx_6x4.size(), pixels.data(), pixels.size()), SHADEGEN_OK);
    EXPECT_EQ(pixels, image.pixels);
    std::uint8_t raw[768];
    ASSERT_EQ(shadegen_pcx_palette(pcx_6x4.data(), pcx_6x4.size(), raw), SHADEGEN_OK);
    EXPECT_TRUE(std::equal(std::begin(raw), std::end(raw), image.palette.begin()));

    shadegen_pcx_info four{};
    ASSERT_EQ(shadegen_pcx_header(pcx_4bit.data(), pcx_4bit.size(), &four), SHADEGEN_OK);
    EXPECT_EQ(four.indexed_8bit, 0);
    EXPECT_EQ(four.bits_per_pixel, 4);
}

TEST(Library, VersionMatchesTheHeader)
{
    // The number packs the version as major * 10000 + minor * 100 + patch, so 1.2.3 gives 10203.
    // The string must read the same three parts joined by dots.
    EXPECT_EQ(shadegen_version(), unsigned{SHADEGEN_VERSION});
    EXPECT_EQ(SHADEGEN_VERSION, SHADEGEN_VERSION_MAJOR * 10000 + SHADEGEN_VERSION_MINOR * 100 + SHADEGEN_VERSION_PATCH);
    EXPECT_STREQ(shadegen_version_string(), SHADEGEN_VERSION_STRING);
    EXPECT_EQ(std::to_string(SHADEGEN_VERSION_MAJOR) + "." + std::to_string(SHADEGEN_VERSION_MINOR) + "." +
                  std::to_string(SHADEGEN_VERSION_PATCH),
              SHADEGEN_VERSION_STRING);
}

// Run in the ThreadSanitizer build too, where a data race fails it.
TEST(Library, ThreadsMakeTablesAtOnce)
{
    const std::vector<named_palette> palettes = test_palettes();
    std::vector<table_bytes> expected(palettes.size());
    // The expected tables are made on one thread before any concurrent work starts, so later
    // mismatches come only from running in parallel.
    for (std::size_t i = 0; i < palettes.size(); ++i)
        ASSERT_EQ(shadegen_table(palettes[i].palette.data(), 6, expected[i].data()), SHADEGEN_OK);

    // Each thread takes every second palette, starting from index 0 or 1, and does 20 rounds. Each
    // has its own table, report and counter, so the only state they share is read-only.
    auto work = [&](std::size_t first, int& wrong) {
        const auto table = std::make_unique<table_bytes>();
        shadegen_palette_report report;
        for (int round = 0; round < 20; ++round)
            for (std::size_t i = first; i < palettes.size(); i += 2) {
                // Statuses are ignored here, since a failed or wrong call shows up as a table that
                // differs from the expected one.
                shadegen_table(palettes[i].palette.data(), 6, table->data());
                // The report call runs only so that it, too, is exercised alongside the table
                // call; its result is not examined.
                shadegen_report(palettes[i].palette.data(), 6, &report);
                wrong += *table != expected[i];
            }
    };
    int wrong_a = 0, wrong_b = 0;
    // std::thread copies its arguments, so std::ref is what lets each thread add to the caller's
    // counter.
    std::thread a(work, 0, std::ref(wrong_a)), b(work, 1, std::ref(wrong_b));
    a.join();
    b.join();
    // Read only after both joins, so neither counter is read while its thread can still write it.
    EXPECT_EQ(wrong_a + wrong_b, 0);
}

}  // namespace
}  // namespace shadegen::testing
