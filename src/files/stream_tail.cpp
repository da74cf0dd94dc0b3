/*
 * Keeps the newest bytes of a stream: each chunk follows as many older bytes as still fit, and
 * those slide to the front.
 */
#include "files/stream_tail.hpp"

#include <cstring>

namespace shadegen::files {

void stream_tail::add(const std::uint8_t* chunk, std::size_t size)
{
    if (size >= tail_.size()) {
        std::memcpy(tail_.data(), chunk + size - tail_.size(), tail_.size());
        have_ = tail_.size();
        return;
    }
    // With a tail of 4, 3 held and a chunk of 2, the newest 2 are kept.
    const std::size_t keep = have_ + size > tail_.size() ? tail_.size() - size : have_;
    std::memmove(tail_.data(), tail_.data() + have_ - keep, keep);
    std::memcpy(tail_.data() + keep, chunk, size);
    have_ = keep + size;
}

}  // namespace shadegen::files
