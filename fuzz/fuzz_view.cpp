// The whole viewer on arbitrary bytes taken as a PCX file: its palette, the
// table of that palette, the header, the image decoded when it is one the
// viewer draws, the report, the picture and the PNG, all in memory. Address
// and undefined-behaviour sanitizers catch any access out of bounds; a PNG
// that cannot be encoded from a picture the viewer drew stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "palette/palette.hpp"
#include "shadegen.h"
#include "shading/shade_table.hpp"
#include "view/picture.hpp"
#include "view/png_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    shadegen::eight_bit_palette raw;
    if (shadegen_pcx_palette(data, size, raw.bytes.data()) != SHADEGEN_OK)
        return 0;
    shadegen::table_bytes table;
    shadegen_table(raw.bytes.data(), 8, table.data());

    shadegen_pcx_info info{};
    std::vector<std::uint8_t> pixels;
    shadegen::view::source_image source;
    bool drawn = shadegen_pcx_header(data, size, &info) == SHADEGEN_OK && info.indexed_8bit != 0;
    if (drawn) {
        pixels.resize(std::size_t{info.width} * info.height);
        drawn = shadegen_pcx_decode(data, size, pixels.data(), pixels.size()) == SHADEGEN_OK;
        source = {static_cast<int>(info.width), static_cast<int>(info.height), pixels};
    }

    shadegen_palette_report report;
    shadegen_report(raw.bytes.data(), 8, &report);
    const auto picture = shadegen::view::draw_picture(raw, table, drawn ? &source : nullptr);
    if (shadegen::view::encode_png(picture.image, raw).empty()) {
        std::fprintf(stderr, "no PNG of a %d x %d picture\n", picture.image.width, picture.image.height);
        std::abort();
    }
    return 0;
}
