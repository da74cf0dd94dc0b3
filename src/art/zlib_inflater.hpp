#pragma once

// The native programs' inflater: zlib, as libpng links it.

#include "formats/image.hpp"

namespace shadegen::art {

formats::inflater zlib_inflater();

}  // namespace shadegen::art
