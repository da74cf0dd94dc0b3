// What only POSIX systems' files do.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <unistd.h>

#include "files/files.hpp"
#include "fixtures.hpp"

namespace shadegen::testing {
namespace {

// Adds one test to the ReadTail suite: the last palette_size bytes of a pipe must come back
// whatever sizes of write they arrive in.
TEST(ReadTail, KeepsTheLastBytesOfAPipeWhateverItsChunks)
{
    // 3001 bytes, so every chunk size but 1 leaves a short last write, and 5000 sends the whole
    // stream in one write.
    std::vector<std::uint8_t> stream(3001);
    for (std::size_t i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{7}, std::size_t{700}, std::size_t{769}, std::size_t{5000}}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // Writing on its own thread lets read_tail see the bytes arrive in whatever pieces the
        // chunks make; closing the write end is what gives it end of file.
        std::thread writer([&stream, chunk, fd = ends[1]] {
            for (std::size_t at = 0; at < stream.size(); at += chunk) {
                const std::size_t n = std::min(chunk, stream.size() - at);
                if (::write(fd, stream.data() + at, n) != static_cast<ssize_t>(n))
                    break;
            }
            ::close(fd);
        });
        eight_bit_palette raw;
        // The /proc/self/fd name lets read_tail open the pipe by path; a pipe cannot seek, so the
        // tail has to come from reading.
        const std::string path = "/proc/self/fd/" + std::to_string(ends[0]);
        EXPECT_EQ(files::read_tail(path.c_str(), raw.bytes), files::file_status::ok) << "chunks of " << chunk;
        writer.join();
        ::close(ends[0]);
        EXPECT_TRUE(std::equal(raw.bytes.begin(), raw.bytes.end(), stream.end() - palette_size))
            << "chunks of " << chunk;
    }
}

}  // namespace
}  // namespace shadegen::testing
