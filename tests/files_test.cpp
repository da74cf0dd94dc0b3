/*
 * Checks files::read_tail on ordinary files. For a file at least palette_size long, it must fill a
 * palette from the file's last palette_size bytes, whatever those bytes are. It must report a
 * shorter file as read_failed, and a missing name or a directory as not_found. Each test writes
 * its files into a scratch_dir and reads them back through a wrapper that passes the path as
 * UTF-8.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "files/files.hpp"
#include "fixtures.hpp"
#include "pcx_builder.hpp"

namespace shadegen::testing {
namespace {

using files::file_status;

// Copies the palette into a byte vector, the form write_bytes takes.
std::vector<std::uint8_t> bytes_of(const eight_bit_palette& p) { return {p.bytes.begin(), p.bytes.end()}; }

file_status read_tail(const std::filesystem::path& path, eight_bit_palette& raw)
{
    // files::read_tail takes a C string, so the path goes through utf8_of first.
    return files::read_tail(utf8_of(path).c_str(), raw.bytes);
}

TEST(ReadTail, FileOfExactlyThePaletteSizeIsReadWhole)
{
    const eight_bit_palette colours = random_eight_bit_palette(3);
    scratch_dir dir;
    write_bytes(dir / "exact.pal", bytes_of(colours));
    eight_bit_palette raw;
    ASSERT_EQ(read_tail(dir / "exact.pal", raw), file_status::ok);
    EXPECT_EQ(raw, colours);
}

TEST(ReadTail, TakesTheLastBytesOfAnyFileWhateverItsHeaderSays)
{
    const eight_bit_palette colours = random_eight_bit_palette(7);
    pcx_image image;
    image.width = 5;
    image.height = 3;
    image.pixels.assign(15, 200);
    image.palette = colours.bytes;

    pcx_image sixteen_colours = image;  // no trailing palette: the last 768 bytes serve anyway
    sixteen_colours.bits_per_pixel = 4;
    sixteen_colours.with_palette = false;
    // 600 by 40 pixels of a varied pattern keep the encoded file at least palette_size long, as
    // the size check in the loop confirms.
    sixteen_colours.width = 600;
    sixteen_colours.height = 40;
    sixteen_colours.pixels.resize(600 * 40);
    for (std::size_t i = 0; i < sixteen_colours.pixels.size(); ++i)
        sixteen_colours.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 5) % 16);

    scratch_dir dir;
    for (const auto& [name, bytes] :
         {std::pair{"eight.pcx", encode_pcx(image)}, std::pair{"four.pcx", encode_pcx(sixteen_colours)}}) {
        write_bytes(dir / name, bytes);
        ASSERT_GE(bytes.size(), palette_size);
        eight_bit_palette raw;
        ASSERT_EQ(read_tail(dir / name, raw), file_status::ok) << name;
        // The expected palette is simply the encoded file's last palette_size bytes, which for the
        // four-bit file are part of its pixel data.
        EXPECT_TRUE(std::equal(raw.bytes.begin(), raw.bytes.end(), bytes.end() - palette_size)) << name;
    }
}

TEST(ReadTail, ReportsFilesItCannotUse)
{
    scratch_dir dir;
    std::filesystem::create_directory(dir / "folder");
    struct bad_input {
        const char* name;
        std::size_t size;  // written when the name is not a directory or missing
        file_status expected;
    };
    const bad_input cases[] = {
        {"empty.pcx", 0, file_status::read_failed},
        {"one.pcx", 1, file_status::read_failed},
        {"short.pcx", palette_size - 1, file_status::read_failed},
        {"missing.pcx", 0, file_status::not_found},
        {"folder", 0, file_status::not_found},
    };
    for (const auto& c : cases) {
        // Only the short files are written; the missing name is never created, and the directory
        // already exists.
        if (c.expected == file_status::read_failed)
            write_bytes(dir / c.name, std::vector<std::uint8_t>(c.size, 0x55));
        eight_bit_palette raw;
        EXPECT_EQ(read_tail(dir / c.name, raw), c.expected) << c.name;
    }
}

TEST(ReadTail, SeeksPastFourGibibytes)
{
    scratch_dir dir;
    const auto path = dir / "huge.pcx";
    const eight_bit_palette colours = random_eight_bit_palette(11);
    // Five GiB plus 123 bytes puts the palette at byte 5368708475, past what a 32-bit offset can
    // hold.
    const std::uintmax_t size = (std::uintmax_t{5} << 30) + 123;  // sparse where the file system can
    write_bytes(path, {});
    std::filesystem::resize_file(path, size);
    {
        // Opening for both input and output keeps the resized file rather than truncating it, so
        // only its last palette_size bytes are written.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(size - palette_size));
        file.write(reinterpret_cast<const char*>(colours.bytes.data()), palette_size);
        ASSERT_TRUE(file.good());
    }
    eight_bit_palette raw;
    ASSERT_EQ(read_tail(path, raw), file_status::ok);
    EXPECT_EQ(raw, colours);
}

}  // namespace
}  // namespace shadegen::testing
