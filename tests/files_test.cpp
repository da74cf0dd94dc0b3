#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "files/files.hpp"
#include "fixtures.hpp"
#include "pcx_builder.hpp"

namespace shadegen::testing {
namespace {

using files::file_status;

std::vector<std::uint8_t> bytes_of(const file_palette& p) { return {p.bytes.begin(), p.bytes.end()}; }

file_status read_tail(const std::filesystem::path& path, file_palette& raw)
{
    return files::read_tail(path.c_str(), raw.bytes);
}

TEST(ReadTail, FileOfExactlyThePaletteSizeIsReadWhole)
{
    const file_palette colours = random_file_palette(3);
    scratch_dir dir;
    write_bytes(dir / "exact.pal", bytes_of(colours));
    file_palette raw;
    ASSERT_EQ(read_tail(dir / "exact.pal", raw), file_status::ok);
    EXPECT_EQ(raw, colours);
}

TEST(ReadTail, TakesTheLastBytesOfAnyFileWhateverItsHeaderSays)
{
    const file_palette colours = random_file_palette(7);
    pcx_image image;
    image.width = 5;
    image.height = 3;
    image.pixels.assign(15, 200);
    image.palette = colours.bytes;

    pcx_image sixteen_colours = image;  // no trailing palette: the last 768 bytes serve anyway
    sixteen_colours.bits_per_pixel = 4;
    sixteen_colours.with_palette = false;
    sixteen_colours.width = 600;
    sixteen_colours.height = 40;

    scratch_dir dir;
    for (const auto& [name, bytes] :
         {std::pair{"eight.pcx", encode_pcx(image)}, std::pair{"four.pcx", encode_pcx(sixteen_colours)}}) {
        write_bytes(dir / name, bytes);
        ASSERT_GE(bytes.size(), palette_size);
        file_palette raw;
        ASSERT_EQ(read_tail(dir / name, raw), file_status::ok) << name;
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
        if (c.expected == file_status::read_failed)
            write_bytes(dir / c.name, std::vector<std::uint8_t>(c.size, 0x55));
        file_palette raw;
        EXPECT_EQ(read_tail(dir / c.name, raw), c.expected) << c.name;
    }
}

TEST(ReadTail, KeepsTheLastBytesOfAPipeWhateverItsChunks)
{
    std::vector<std::uint8_t> stream(3001);
    for (std::size_t i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{7}, std::size_t{700}, std::size_t{769}, std::size_t{5000}}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::thread writer([&stream, chunk, fd = ends[1]] {
            for (std::size_t at = 0; at < stream.size(); at += chunk) {
                const std::size_t n = std::min(chunk, stream.size() - at);
                if (::write(fd, stream.data() + at, n) != static_cast<ssize_t>(n))
                    break;
            }
            ::close(fd);
        });
        file_palette raw;
        const std::string path = "/proc/self/fd/" + std::to_string(ends[0]);
        EXPECT_EQ(read_tail(path, raw), file_status::ok) << "chunks of " << chunk;
        writer.join();
        ::close(ends[0]);
        EXPECT_TRUE(std::equal(raw.bytes.begin(), raw.bytes.end(), stream.end() - palette_size))
            << "chunks of " << chunk;
    }
}

TEST(ReadTail, SeeksPastFourGibibytes)
{
    scratch_dir dir;
    const auto path = dir / "huge.pcx";
    const file_palette colours = random_file_palette(11);
    const off_t size = (off_t{5} << 30) + 123;  // sparse: takes no space on disk
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ASSERT_EQ(::pwrite(fd, colours.bytes.data(), palette_size, size - static_cast<off_t>(palette_size)),
                  static_cast<ssize_t>(palette_size));
        ::close(fd);
    }
    file_palette raw;
    ASSERT_EQ(read_tail(path, raw), file_status::ok);
    EXPECT_EQ(raw, colours);
}

}  // namespace
}  // namespace shadegen::testing
