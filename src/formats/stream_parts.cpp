#include <cstring>

#include "formats/image.hpp"

namespace shadegen::formats {

stream_parts stream_parts::single(std::span<const std::uint8_t> run)
{
    stream_parts p;
    p.bytes_ = run;
    return p;
}

stream_parts stream_parts::png_chunks(std::span<const std::uint8_t> file, std::size_t first_chunk)
{
    stream_parts p;
    p.bytes_ = file;
    p.at_ = first_chunk;
    p.chunks_ = true;
    return p;
}

bool stream_parts::next(std::span<const std::uint8_t>& part)
{
    if (done_)
        return false;
    if (!chunks_) {
        done_ = true;
        part = bytes_;
        return true;
    }
    // A chunk: u32 big-endian length, its type, its data, a CRC. Only IDAT
    // chunks that lie wholly within the file are parts.
    const std::size_t size = bytes_.size();
    if (at_ > size || size - at_ < 8 || std::memcmp(bytes_.data() + at_ + 4, "IDAT", 4) != 0) {
        done_ = true;
        return false;
    }
    const std::uint8_t* b = bytes_.data() + at_;
    const std::size_t length = std::size_t{b[0]} << 24 | std::size_t{b[1]} << 16 | std::size_t{b[2]} << 8 | b[3];
    if (size - at_ - 8 < length) {
        done_ = true;
        return false;
    }
    part = bytes_.subspan(at_ + 8, length);
    at_ += 12 + length;
    return true;
}

}  // namespace shadegen::formats
