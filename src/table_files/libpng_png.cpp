/*
 * Encodes a png_image as PNG bytes in memory through libpng. append collects libpng's output in a
 * sink, and any libpng error or allocation failure yields an empty vector instead of bytes.
 */
#include "table_files/libpng_png.hpp"

#include <csetjmp>
#include <new>

#include <png.h>

namespace shadegen::table_files {
namespace {

struct sink {
    std::vector<std::uint8_t> bytes;
    bool failed = false;
};

void append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<sink*>(png_get_io_ptr(png));
    // After one insert has failed, later output is dropped, so the whole result is discarded
    // rather than returned with a gap.
    if (out->failed)
        return;
    try {
        out->bytes.insert(out->bytes.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        out->failed = true;  // an exception must not cross libpng's C frames
    }
}

void no_flush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> libpng_png(const png_image& image)
{
    sink out;
    const std::size_t row = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.channels);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // libpng reports errors by jumping back here; both structs are then freed and the caller gets
    // an empty vector.
    if (setjmp(png_jmpbuf(png))) {  // NOLINT(cert-err52-cpp): libpng reports errors only so
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 image.channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Stored blocks, no filters, one IDAT chunk: what every front can write.
    png_set_compression_level(png, 0);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    // Each row plus its filter byte, doubled, plus 1,024, so the whole image fits in one buffer. A
    // 256 by 256 grey image gives 2 × 257 × 256 + 1024 = 132,608 bytes.
    png_set_compression_buffer_size(
        png, static_cast<png_size_t>(2 * (row + 1) * static_cast<std::size_t>(image.height) + 1024));
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + static_cast<std::size_t>(y) * row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.failed ? std::vector<std::uint8_t>{} : std::move(out.bytes);
}

}  // namespace shadegen::table_files
