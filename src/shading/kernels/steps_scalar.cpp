/*
 * Finds, for each of the 256 palette colours, the nearest distinct colour whose red, green and
 * blue are all no lower, and the nearest whose channels are all no higher, by squared distance. It
 * writes their indices into the lighter and darker maps.
 */
#include "shading/kernels/kernels.hpp"

namespace shadegen::kernels {

// Plain integers, both directions from one pass over all pairs.
void steps_scalar(const std::uint8_t* palette, std::uint8_t* lighter, std::uint8_t* darker)
{
    const std::uint8_t* colour = palette;
    for (int c = 0; c < 256; ++c, colour += 3) {
        int lighter_best = c, darker_best = c;
        int lighter_distance = 1 << 30, darker_distance = 1 << 30;
        const std::uint8_t* candidate = palette;
        for (int k = 0; k < 256; ++k, candidate += 3) {
            const int dr = candidate[0] - colour[0], dg = candidate[1] - colour[1], db = candidate[2] - colour[2];
            const int distance = dr * dr + dg * dg + db * db;
            // Equal colours, the colour itself included, are never taken, so a colour with no
            // candidate stays its own step.
            if (distance == 0)
                continue;
            if (dr >= 0 && dg >= 0 && db >= 0 && distance < lighter_distance) {
                lighter_best = k;
                lighter_distance = distance;
            }
            if (dr <= 0 && dg <= 0 && db <= 0 && distance < darker_distance) {
                darker_best = k;
                darker_distance = distance;
            }
        }
        lighter[c] = static_cast<std::uint8_t>(lighter_best);
        darker[c] = static_cast<std::uint8_t>(darker_best);
    }
}

}  // namespace shadegen::kernels
