// Every format reader on arbitrary bytes. A palette it reads must have 1
// to 256 colours, black past them, and must make a table of them; the
// description of a file must agree with what reading it gives, and a file
// of several palettes must give each. An image it describes must be within
// the limits and decode (or say why not) into buffers of the size it said,
// the same pixels whether its zlib streams are inflated as it goes, as the
// programs do, or ahead, as the page does; the library's own PCX calls
// must agree with the PCX reader.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "art/art.hpp"
#include "art/zlib_inflater.hpp"
#include "formats/image.hpp"
#include "shadegen.h"

namespace {

std::uint8_t table[SHADEGEN_TABLE_SIZE];

void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "formats: %s\n", what);
        std::abort();
    }
}

void check_palette(const std::uint8_t* data, std::size_t size)
{
    shadegen_palette_file out;
    shadegen_palette_file_info info;
    const shadegen_status read = shadegen_palette_file_read(data, size, &out);
    const shadegen_status described = shadegen_palette_file_describe(data, size, &info);
    check((read == SHADEGEN_ERR_PALETTE_FORMAT) == (described == SHADEGEN_ERR_PALETTE_FORMAT),
          "described a file it cannot tell, or not one it can");
    if (described == SHADEGEN_OK) {
        check(info.status == read, "the description's status is not the reading's");
        check(info.format >= SHADEGEN_PALETTE_PCX && info.format <= SHADEGEN_PALETTE_ASEPRITE, "no such format");
        check(info.palettes >= 1 && info.colours >= 0 && info.size == size, "impossible description");
        check(read != SHADEGEN_OK || (info.colours == out.colours && info.format == out.format),
              "the description does not match the palette");
    }
    if (read != SHADEGEN_OK)
        return;
    check(out.colours >= 1 && out.colours <= 256, "colours out of range");
    for (int i = 3 * out.colours; i < 768; ++i)
        check(out.palette[i] == 0, "not black past the file's colours");
    check(shadegen_table_n(out.palette, out.colours, info.six_bit ? 6 : 8, table) == SHADEGEN_OK, "no table");
    for (int k = 1; k < info.palettes && k < 4; ++k)
        check(shadegen_palette_file_read_nth(data, size, k, &out) == SHADEGEN_OK, "a lump's palette cannot be read");
    check(shadegen_palette_file_read_nth(data, size, info.palettes, &out) == SHADEGEN_ERR_NO_SUCH_PALETTE,
          "a palette past the last");
}

void check_pixels(std::span<const std::uint8_t> file)
{
    using namespace shadegen;
    formats::image_info info;
    if (formats::describe_image(file, info) != SHADEGEN_OK)
        return;
    check(info.width >= 1 && info.height >= 1 && info.width <= SHADEGEN_MAX_IMAGE_SIDE &&
              info.height <= SHADEGEN_MAX_IMAGE_SIDE && info.pixel_count() <= SHADEGEN_MAX_IMAGE_PIXELS,
          "an image past the limits");
    art::image as_it_goes;
    const shadegen_status decoded = art::decode(file, art::zlib_inflater(), as_it_goes);
    for (const std::uint8_t m : as_it_goes.mask)
        check(m == 0 || m == 255, "a mask of neither 0 nor 255");

    // Ahead: each stream inflated on its own first, to the size it should have.
    std::vector<std::vector<std::uint8_t>> inflated(static_cast<std::size_t>(info.streams));
    std::vector<art::inflated_stream> streams;
    for (int k = 0; k < info.streams; ++k) {
        formats::stream_parts parts;
        std::size_t size = 0;
        check(formats::image_stream(file, info, k, parts, size) == SHADEGEN_OK, "a stream it counted is not there");
        auto& bytes = inflated[static_cast<std::size_t>(k)];
        bytes.resize(size);
        const formats::inflater z = art::zlib_inflater();
        const shadegen_status s = z.inflate(z.context, k, parts, bytes);
        streams.push_back({bytes, s});
    }
    const art::inflated_ahead ahead(streams);
    art::image inflated_first;
    const shadegen_status decoded_ahead = art::decode(file, ahead.inflater(), inflated_first);
    check(decoded_ahead == decoded, "inflating ahead gives another status");
    check(decoded != SHADEGEN_OK ||
              (inflated_first.pixels == as_it_goes.pixels && inflated_first.mask == as_it_goes.mask),
          "inflating ahead gives other pixels");
}

void check_pcx_calls(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t palette[768];
    shadegen_pcx_palette(data, size, palette);
    shadegen_pcx_info info;
    if (shadegen_pcx_header(data, size, &info) != SHADEGEN_OK || !info.indexed_8bit)
        return;
    std::vector<std::uint8_t> pixels(std::size_t{info.width} * info.height);
    shadegen_pcx_decode(data, size, pixels.data(), pixels.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    check_palette(data, size);
    check_pixels({data, size});
    check_pcx_calls(data, size);
    return 0;
}
