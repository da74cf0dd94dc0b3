// The whole viewer on arbitrary bytes taken as the file to picture: its
// palette and picture as shadeview reads them (any format, zlib for the
// images that need it), the table of that palette, the report, the picture
// and the PNG, all in memory. Address and undefined-behaviour sanitizers
// catch any access out of bounds; a PNG that cannot be encoded from a
// picture the viewer drew stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "art/zlib_inflater.hpp"
#include "shadegen.h"
#include "shading/shade_table.hpp"
#include "view/file_view.hpp"
#include "view/picture.hpp"
#include "view/png_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    shadegen::view::file_view v;
    if (shadegen::view::read_file_view({data, size}, shadegen::art::zlib_inflater(), v) != SHADEGEN_OK)
        return 0;
    shadegen::table_bytes table;
    if (shadegen_table_n(v.palette.bytes.data(), v.colours, 8, table.data()) != SHADEGEN_OK) {
        std::fprintf(stderr, "no table of a palette of %d colours\n", v.colours);
        std::abort();
    }
    shadegen_palette_report_n report;
    shadegen_report_n(v.palette.bytes.data(), v.colours, 8, &report);
    const shadegen::view::source_image source{static_cast<int>(v.art.info.width), static_cast<int>(v.art.info.height),
                                              v.art.pixels, v.art.mask};
    const auto picture = shadegen::view::draw_picture(v.palette, table, v.drawn ? &source : nullptr, v.colours);
    if (shadegen::view::encode_png(picture.image, v.palette).empty()) {
        std::fprintf(stderr, "no PNG of a %d x %d picture\n", picture.image.width, picture.image.height);
        std::abort();
    }
    return 0;
}
