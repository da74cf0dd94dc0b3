#include "art/zlib_inflater.hpp"

#include <algorithm>
#include <climits>

#include <zlib.h>

namespace shadegen::art {
namespace {

// zlib counts in unsigned ints: a part is fed to it in pieces no larger.
constexpr std::size_t largest_piece = 1u << 30;

shadegen_status inflate_stream(const void*, int, formats::stream_parts parts, std::span<std::uint8_t> out)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return SHADEGEN_ERR_IMAGE_DAMAGED;
    std::span<const std::uint8_t> part;
    bool have_part = parts.next(part);
    std::uint8_t extra = 0;
    bool full = out.empty();
    std::size_t written = 0;
    shadegen_status status = SHADEGEN_ERR_IMAGE_TRUNCATED;
    for (;;) {
        if (z.avail_in == 0) {
            while (have_part && part.empty())
                have_part = parts.next(part);
            if (!have_part) {
                status = full ? SHADEGEN_OK : SHADEGEN_ERR_IMAGE_TRUNCATED;  // the data is over
                break;
            }
            const std::size_t piece = std::min(part.size(), largest_piece);
            z.next_in = const_cast<Bytef*>(part.data());  // zlib's old interface is not const
            z.avail_in = static_cast<uInt>(piece);
            part = part.subspan(piece);
        }
        // Until `out` is full, into it; then one byte more, to see whether
        // the stream holds more than the image.
        if (full) {
            z.next_out = &extra;
            z.avail_out = 1;
        } else {
            const std::size_t piece = std::min(out.size() - written, largest_piece);
            z.next_out = out.data() + written;
            z.avail_out = static_cast<uInt>(piece);
        }
        const uInt room = z.avail_out;
        const int result = inflate(&z, Z_NO_FLUSH);
        if (full && z.avail_out == 0) {
            status = SHADEGEN_ERR_IMAGE_TOO_MUCH_DATA;
            break;
        }
        if (!full) {
            written += room - z.avail_out;
            full = written == out.size();
        }
        if (result == Z_STREAM_END) {
            status = full ? SHADEGEN_OK : SHADEGEN_ERR_IMAGE_TRUNCATED;
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            // Damage past the end of the image does not matter.
            status = full ? SHADEGEN_OK : SHADEGEN_ERR_IMAGE_DAMAGED;
            break;
        }
    }
    inflateEnd(&z);
    return status;
}

}  // namespace

formats::inflater zlib_inflater() { return {inflate_stream, nullptr}; }

}  // namespace shadegen::art
