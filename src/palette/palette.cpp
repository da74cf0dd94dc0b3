#include "palette/palette.hpp"

#include <algorithm>

namespace shadegen {

working_palette working_palette::from_file(const eight_bit_palette& raw)
{
    working_palette p;
    for (std::size_t i = 0; i < palette_size; ++i)
        p.values_[i] = static_cast<std::uint8_t>(raw.bytes[i] >> 2);
    return p;
}

bool working_palette::from_six_bit(std::span<const std::uint8_t, palette_size> values, working_palette& out)
{
    std::uint8_t all = 0;
    for (const std::uint8_t v : values)
        all |= v;
    if (all > max_component)
        return false;
    std::copy(values.begin(), values.end(), out.values_.begin());
    return true;
}

bool trailing_palette(std::span<const std::uint8_t> file, eight_bit_palette& raw)
{
    if (file.size() < palette_size)
        return false;
    std::copy(file.end() - palette_size, file.end(), raw.bytes.begin());
    return true;
}

}  // namespace shadegen
