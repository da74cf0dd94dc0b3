#include <cstring>

#include "shading/kernels/kernels.hpp"

namespace {

void copy_127(std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, 127); }

}  // namespace

#define LAYOUT_NAME layout_scalar
#include "shading/kernels/layout_body.inc"
