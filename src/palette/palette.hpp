#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "palette/sizes.hpp"

namespace shadegen {

// A palette as an image file stores it: 256 entries in index order, each
// red, green, blue, 8 bits a component.
struct eight_bit_palette {
    std::array<std::uint8_t, palette_size> bytes{};

    bool operator==(const eight_bit_palette&) const = default;
};

// The palette colours are compared in: 6 bits a component (0 to 63), each
// the file's byte shifted right by 2. Only ever made from values in range,
// so the vector kernels, which need every squared distance in 16 bits, can
// take any working palette.
class working_palette {
public:
    working_palette() = default;  // all black

    // The file's bytes shifted right by 2; of its first `colours` entries
    // alone, black past them.
    static working_palette from_file(const eight_bit_palette& raw, std::size_t colours = colour_count);
    // Values already 0..63; false, with `out` untouched, if any is over 63.
    // Of the first `colours` entries alone, the others neither read nor
    // checked, and black.
    static bool from_six_bit(std::span<const std::uint8_t, palette_size> values, working_palette& out,
                             std::size_t colours = colour_count);

    const std::array<std::uint8_t, palette_size>& values() const { return values_; }
    const std::uint8_t* data() const { return values_.data(); }
    std::uint8_t operator[](std::size_t i) const { return values_[i]; }

    bool operator==(const working_palette&) const = default;

private:
    std::array<std::uint8_t, palette_size> values_{};
};

// The last 768 bytes of a whole file in memory, as the tool takes a PCX
// file's palette whatever its header says; false if it is shorter.
bool trailing_palette(std::span<const std::uint8_t> file, eight_bit_palette& raw);

}  // namespace shadegen
