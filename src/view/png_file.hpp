#pragma once

#include <cstdint>
#include <vector>

#include "palette/palette.hpp"
#include "view/picture.hpp"

namespace shadegen::view {

// An 8-bit indexed PNG of `image` carrying all 256 colours of
// `raw_palette` (8-bit components, as a PCX file stores them); or, for an
// image with transparent pixels, an RGBA one of the same colours. Empty if
// the encoder fails.
std::vector<std::uint8_t> encode_png(const indexed_image& image, const eight_bit_palette& raw_palette);

}  // namespace shadegen::view
