#include "view/png_file.hpp"

#include <csetjmp>
#include <new>
#include <utility>

#include <png.h>

namespace shadegen::view {
namespace {

// Collects the encoded bytes. Running out of memory is noted, not thrown:
// an exception must not cross libpng's C frames.
struct sink {
    std::vector<std::uint8_t> bytes;
    bool failed = false;
};

void append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<sink*>(png_get_io_ptr(png));
    if (out->failed)
        return;
    try {
        out->bytes.insert(out->bytes.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        out->failed = true;
    }
}

void no_flush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> encode_png(const indexed_image& image, const eight_bit_palette& raw_palette)
{
    sink out;
    // A row of colours for an image with transparent pixels, made before
    // libpng may jump back over this frame.
    std::vector<std::uint8_t> rgba_row(image.alpha.empty() ? 0 : 4 * static_cast<std::size_t>(image.width));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // libpng reports errors by long-jumping back here; nothing below owns
    // anything that needs a destructor run.
    if (setjmp(png_jmpbuf(png))) {  // NOLINT(cert-err52-cpp): libpng reports errors only so
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append, no_flush);
    const bool transparent = !image.alpha.empty();
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 transparent ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[colour_count];
    for (std::size_t i = 0; i < colour_count; ++i)
        colours[i] = {raw_palette.bytes[3 * i], raw_palette.bytes[3 * i + 1], raw_palette.bytes[3 * i + 2]};
    if (!transparent)
        png_set_PLTE(png, info, colours, static_cast<int>(colour_count));
    png_write_info(png, info);
    const auto width = static_cast<std::size_t>(image.width);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = &image.pixels[static_cast<std::size_t>(y) * width];
        if (!transparent) {
            png_write_row(png, row);
            continue;
        }
        // Each pixel its colour, and its alpha.
        for (std::size_t x = 0; x < width; ++x) {
            const png_color& c = colours[row[x]];
            rgba_row[4 * x] = c.red;
            rgba_row[4 * x + 1] = c.green;
            rgba_row[4 * x + 2] = c.blue;
            rgba_row[4 * x + 3] = image.alpha[static_cast<std::size_t>(y) * width + x];
        }
        png_write_row(png, rgba_row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.failed ? std::vector<std::uint8_t>{} : std::move(out.bytes);
}

}  // namespace shadegen::view
