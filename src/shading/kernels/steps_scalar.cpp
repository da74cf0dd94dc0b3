#include <cstring>

#include "shading/kernels/kernels.hpp"

namespace shadegen::kernels {

// Plain integers, exact for components of any byte value: the squared
// distance can reach 3 * 255^2, beyond 16 bits.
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

namespace {

constexpr int max_component = 255;

void copy_127(std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, 127); }

}  // namespace

#define LAYOUT_NAME layout_scalar
#include "shading/kernels/layout_body.inc"
