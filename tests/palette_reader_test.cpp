/*
 * Tests two palette routines on files written into a scratch directory. load_palette takes an
 * exactly 768-byte file and shifts each byte right by two. read_trailing_palette returns the last
 * 768 bytes of any file, whatever its header says, and also works on a pipe fed in chunks and on a
 * sparse file of more than 4 GiB. Inputs shorter than 768 bytes give status::cannot_read_palette,
 * and a missing path or a directory gives status::file_not_found.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "palette/palette.hpp"
#include "pcx_builder.hpp"
#include "fixtures.hpp"

namespace shadegen::testing {
namespace {

// Copies a palette into a vector so it can be written out as a file.
std::vector<std::uint8_t> bytes_of(const palette_bytes& p) { return {p.begin(), p.end()}; }

TEST(PaletteReader, ShiftsEachFileByteRightByTwo)
{
    struct scaling {
        std::uint8_t file;
        std::uint8_t expected;
    };
    // Fifteen file bytes and their expected values after a shift right by two, such as 251 giving
    // 62 and 252 to 255 all giving 63. They repeat across the 768 bytes.
    const scaling cases[] = {{0, 0},    {1, 0},    {2, 0},    {3, 0},   {4, 1},    {5, 1},
                             {13, 3},   {26, 6},   {127, 31}, {128, 32}, {251, 62}, {252, 63},
                             {253, 63}, {254, 63}, {255, 63}};
    palette_bytes raw{};
    for (std::size_t i = 0; i < palette_size; ++i)
        raw[i] = cases[i % std::size(cases)].file;

    scratch_dir dir;
    write_bytes(dir / "exact.pal", bytes_of(raw));  // exactly 768 bytes: all of it is the palette
    palette_bytes palette{};
    ASSERT_EQ(load_palette((dir / "exact.pal").c_str(), palette), status::ok);
    for (std::size_t i = 0; i < palette_size; ++i)
        EXPECT_EQ(palette[i], cases[i % std::size(cases)].expected) << "byte " << i;
}

TEST(PaletteReader, TakesTheLastBytesOfAnyFileWhateverItsHeaderSays)
{
    const palette_bytes colours = random_palette(7, 255);
    pcx_image image;
    image.width = 5;
    image.height = 3;
    image.pixels.assign(15, 200);
    image.palette = colours;

    // A 600×40 four-bit image with no palette, whose file is still at least 768 bytes long. The
    // reader is expected to return its last 768 bytes anyway, without looking at the header.
    pcx_image sixteen_colours = image;  // no trailing palette: the last 768 bytes serve anyway
    sixteen_colours.bits_per_pixel = 4;
    sixteen_colours.with_palette = false;
    sixteen_colours.width = 600;
    sixteen_colours.height = 40;

    scratch_dir dir;
    for (const auto& [name, bytes] : {std::pair{"eight.pcx", encode_pcx(image)},
                                      std::pair{"four.pcx", encode_pcx(sixteen_colours)}}) {
        write_bytes(dir / name, bytes);
        ASSERT_GE(bytes.size(), palette_size);
        palette_bytes raw{};
        ASSERT_EQ(read_trailing_palette((dir / name).c_str(), raw), status::ok) << name;
        EXPECT_TRUE(std::equal(raw.begin(), raw.end(), bytes.end() - palette_size)) << name;
    }
}

TEST(PaletteReader, ReportsFilesItCannotUse)
{
    scratch_dir dir;
    std::filesystem::create_directory(dir / "folder");
    struct bad_input {
        const char* name;
        std::size_t size;  // written when the name is not a directory or missing
        status expected;
    };
    // Files of 0, 1 and 767 bytes are too short for a palette. A missing name and a directory
    // count as not found.
    const bad_input cases[] = {
        {"empty.pcx", 0, status::cannot_read_palette},
        {"one.pcx", 1, status::cannot_read_palette},
        {"short.pcx", palette_size - 1, status::cannot_read_palette},
        {"missing.pcx", 0, status::file_not_found},
        {"folder", 0, status::file_not_found},
    };
    for (const auto& c : cases) {
        // Only the too-short cases get a file; the other names stay missing or stay the directory.
        if (c.expected == status::cannot_read_palette)
            write_bytes(dir / c.name, std::vector<std::uint8_t>(c.size, 0x55));
        palette_bytes palette{};
        EXPECT_EQ(load_palette((dir / c.name).c_str(), palette), c.expected) << c.name;
    }
}

TEST(PaletteReader, KeepsTheLastBytesOfAPipeWhateverItsChunks)
{
    // 3001 bytes, not a multiple of 768 or of any chunk size, so the last 768 bytes always
    // straddle a chunk boundary.
    std::vector<std::uint8_t> stream(3001);
    for (std::size_t i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    // Chunks smaller than a palette, just larger than one, and larger than the whole stream.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{700}, std::size_t{769},
                                    std::size_t{5000}}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // Writes from another thread, so a full pipe blocks only the writer while the reader
        // drains it. Closing the write end is what gives the reader its end of file.
        std::thread writer([&stream, chunk, fd = ends[1]] {
            for (std::size_t at = 0; at < stream.size(); at += chunk) {
                const std::size_t n = std::min(chunk, stream.size() - at);
                if (::write(fd, stream.data() + at, n) != static_cast<ssize_t>(n))
                    break;
            }
            ::close(fd);
        });
        palette_bytes raw{};
        // Opens the pipe by name, so the reader meets a file that cannot seek and must find the
        // last 768 bytes by reading to the end.
        const std::string path = "/proc/self/fd/" + std::to_string(ends[0]);
        EXPECT_EQ(read_trailing_palette(path.c_str(), raw), status::ok) << "chunks of " << chunk;
        writer.join();
        ::close(ends[0]);
        EXPECT_TRUE(std::equal(raw.begin(), raw.end(), stream.end() - palette_size)) << "chunks of " << chunk;
    }
}

TEST(PaletteReader, SeeksPastFourGibibytes)
{
    scratch_dir dir;
    const auto path = dir / "huge.pcx";
    const palette_bytes colours = random_palette(11, 255);
    // 5 × 2³⁰ + 123 bytes, past any 32-bit offset.
    const off_t size = (off_t{5} << 30) + 123;  // sparse: takes no space on disk
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        // Writes the palette as the file's last 768 bytes; everything before it is left as a hole.
        ASSERT_EQ(::pwrite(fd, colours.data(), palette_size, size - static_cast<off_t>(palette_size)),
                  static_cast<ssize_t>(palette_size));
        ::close(fd);
    }
    palette_bytes raw{};
    ASSERT_EQ(read_trailing_palette(path.c_str(), raw), status::ok);
    EXPECT_EQ(raw, colours);
}

}  // namespace
}  // namespace shadegen::testing
