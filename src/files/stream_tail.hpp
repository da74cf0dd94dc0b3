#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace shadegen::files {

// The last tail.size() bytes of a stream read in chunks of any size, for
// streams that cannot seek to their end.
class stream_tail {
public:
    explicit stream_tail(std::span<std::uint8_t> tail) : tail_(tail) {}

    void add(const std::uint8_t* chunk, std::size_t size);
    // Whether the stream so far held at least tail.size() bytes.
    bool full() const { return have_ == tail_.size(); }

private:
    std::span<std::uint8_t> tail_;
    std::size_t have_ = 0;
};

}  // namespace shadegen::files
