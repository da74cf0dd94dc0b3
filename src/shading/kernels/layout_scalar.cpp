// The layout with eight-byte words for vectors.
#include <cstring>

#include "shading/kernels/kernels.hpp"

namespace {

using row_vec = std::uint64_t;  // bytes in memory order, the first the lowest
constexpr int row_width = 8;

row_vec load_row(const std::uint8_t* p)
{
    row_vec v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void store_row(std::uint8_t* p, row_vec v) { std::memcpy(p, &v, sizeof v); }
row_vec splat(std::uint8_t b) { return b * 0x0101010101010101ULL; }
using lane_mask = std::uint64_t;  // 0xFF in each byte chosen
lane_mask one_lane(int i) { return row_vec{0xFF} << (8 * i); }
lane_mask lanes_below(int n) { return n >= 8 ? ~lane_mask{0} : (lane_mask{1} << (8 * n)) - 1; }
row_vec blend(lane_mask m, row_vec chosen, row_vec other) { return (chosen & m) | (other & ~m); }
// Only the lanes in `m` are written: the others are read and written back.
void store_lanes(std::uint8_t* p, lane_mask m, row_vec v) { store_row(p, blend(m, v, load_row(p))); }
row_vec shift_down(row_vec cur, row_vec next) { return cur >> 8 | next << 56; }
row_vec shift_up(row_vec prev, row_vec cur) { return cur << 8 | prev >> 56; }

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the words hold their bytes lowest first");

}  // namespace

#define LAYOUT_KERNEL_NAME layout_scalar
#include "shading/kernels/layout_body.inc"
