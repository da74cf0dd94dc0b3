/*
 * Turns palette bytes into the 6-bit working palette that colours are compared in, and takes a PCX
 * palette from a file's tail. Both constructors fill only the first `colours` entries and leave
 * the rest at zero.
 */
#include "palette/palette.hpp"

#include <algorithm>

namespace shadegen {

working_palette working_palette::from_file(const eight_bit_palette& raw, std::size_t colours)
{
    working_palette p;
    // Starts from a default palette, so entries past 3 × colours stay black. For example, 200 >> 2
    // = 50 and 3 >> 2 = 0.
    for (std::size_t i = 0; i < 3 * colours; ++i)
        p.values_[i] = static_cast<std::uint8_t>(raw.bytes[i] >> 2);
    return p;
}

bool working_palette::from_six_bit(std::span<const std::uint8_t, palette_size> values, working_palette& out,
                                   std::size_t colours)
{
    // OR-ing the components works as a range test. 63 is six one-bits, so any value of 64 or more
    // sets a higher bit and makes the result exceed 63.
    std::uint8_t all = 0;
    for (std::size_t i = 0; i < 3 * colours; ++i)
        all |= values[i];
    if (all > max_component)
        return false;
    // The values are copied into a zeroed local before assignment. This blacks out the entries
    // past `colours`, and out is not touched until the check has passed.
    std::array<std::uint8_t, palette_size> read{};
    std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(3 * colours), read.begin());
    out.values_ = read;
    return true;
}

bool trailing_palette(std::span<const std::uint8_t> file, eight_bit_palette& raw)
{
    if (file.size() < palette_size)
        return false;
    // The palette is copied from the last 768 bytes of the file.
    std::copy(file.end() - palette_size, file.end(), raw.bytes.begin());
    return true;
}

}  // namespace shadegen
