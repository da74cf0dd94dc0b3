// The image readers' pixels: PNG's against libpng's and GIF's against
// giflib's, on files the builders make; BMP's, PCX's and Aseprite's against
// the pixels their builders were given; and the hostile files, each with
// the status it must give.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <random>

#include "art/art.hpp"
#include "art/zlib_inflater.hpp"
#include "formats/formats.hpp"
#include "hostile_images.hpp"
#include "image_files.hpp"
#include "pcx_builder.hpp"

namespace shadegen::testing {
namespace {

// An image as indices on its screen, and which are transparent (empty: none).
struct indexed {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels, mask;
};

// Decodes with art::decode and a zlib inflater. A failing status is reported, but the image is
// still returned, so the comparisons that follow fail as well.
indexed ours(const file_bytes& file)
{
    art::image image;
    const shadegen_status s = art::decode(file, art::zlib_inflater(), image);
    EXPECT_EQ(s, SHADEGEN_OK) << shadegen_status_message(s);
    return {image.info.width, image.info.height, image.pixels, image.mask};
}

compressor zlib_at(int level)
{
    // compressBound gives zlib's worst case for the input, and compress2 lowers size to what it
    // actually wrote, so the resize trims the spare bytes.
    return [level](const file_bytes& data) {
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        file_bytes out(size);
        compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level);
        out.resize(size);
        return out;
    };
}

// Indices of every value below `colours`, in runs and scattered.
std::vector<std::uint8_t> pixels_of(std::size_t count, unsigned colours, std::uint32_t seed)
{
    // A fixed seed makes each case's pixels the same on every run.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = i > 0 && random() % 3 == 0 ? out[i - 1] : static_cast<std::uint8_t>(random() % colours);
    return out;
}

// ---- PNG against libpng ----

struct memory_source {
    // Where libpng reads from: the file in memory and how far into it libpng has got.
    const file_bytes* file;
    std::size_t at = 0;
};

void read_memory(png_structp png, png_bytep out, png_size_t count)
{
    // libpng's read callback; the memory_source comes back through png_get_io_ptr.
    auto* source = static_cast<memory_source*>(png_get_io_ptr(png));
    // png_error does not return; it jumps to the setjmp in libpng_indices, so nothing is copied
    // past the file's end.
    if (source->at + count > source->file->size())
        png_error(png, "read past the end");
    std::memcpy(out, source->file->data() + source->at, count);
    source->at += count;
}

// libpng's indices, one a byte, interlacing undone; transparent where the
// palette entry's alpha is 0.
indexed libpng_indices(const file_bytes& file)
{
    indexed out;
    memory_source source{&file};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    // The jump point must be set before any libpng call that can fail. An error lands here,
    // records a failure, frees both structures and returns an empty result.
    if (setjmp(png_jmpbuf(png))) {  // NOLINT(cert-err52-cpp): libpng reports errors so
        png_destroy_read_struct(&png, &info, nullptr);
        ADD_FAILURE() << "libpng cannot read the file";
        return {};
    }
    png_set_read_fn(png, &source, read_memory);
    png_read_info(png, info);
    // Packing spreads 1, 2 and 4-bit indices one to a byte, and interlace handling makes
    // png_read_image run every Adam7 pass; png_read_update_info has to follow both before the
    // sizes are read.
    png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.pixels.resize(std::size_t{out.width} * out.height);
    for (std::uint32_t y = 0; y < out.height; ++y)
        rows.push_back(out.pixels.data() + std::size_t{y} * out.width);
    png_read_image(png, rows.data());
    png_bytep alpha = nullptr;
    int count = 0;
    if (png_get_tRNS(png, info, &alpha, &count, nullptr) != 0) {
        out.mask.resize(out.pixels.size());
        for (std::size_t i = 0; i < out.pixels.size(); ++i)
            out.mask[i] = out.pixels[i] < count && alpha[out.pixels[i]] == 0 ? 0 : 255;
        // A mask with nothing transparent is dropped, keeping indexed's rule that an empty mask
        // means no transparent pixel.
        if (std::find(out.mask.begin(), out.mask.end(), std::uint8_t{0}) == out.mask.end())
            out.mask.clear();
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

struct png_case {
    const char* name;
    std::uint32_t width, height;
    std::uint8_t depth;
    bool interlaced = false;
    int filter = -1;
    // The compressed data is split over this many IDAT chunks.
    std::size_t idat_parts = 1;
    compressor deflate = {};
    // Alpha values for the first palette entries.
    std::vector<std::uint8_t> alpha = {};
};

void PrintTo(const png_case& c, std::ostream* os) { *os << c.name; }

class PngPixels : public ::testing::TestWithParam<png_case> {};

TEST_P(PngPixels, AreLibpngs)
{
    const png_case& c = GetParam();
    png_spec image;
    image.width = c.width;
    image.height = c.height;
    image.depth = c.depth;
    image.interlaced = c.interlaced;
    image.filter = c.filter;
    image.idat_parts = c.idat_parts;
    image.deflate = c.deflate;
    image.alpha = c.alpha;
    // A palette of exactly 2^depth entries, so every index the pixels use exists.
    image.palette = spread(std::size_t{1} << c.depth);
    // The seed comes from the size: 13 by 7 gives 13 * 31 + 7 = 410.
    image.pixels = pixels_of(std::size_t{c.width} * c.height, 1u << c.depth, c.width * 31 + c.height);
    const file_bytes file = png_file(image);
    const indexed expected = libpng_indices(file);
    const indexed decoded = ours(file);
    EXPECT_EQ(decoded.width, expected.width);
    EXPECT_EQ(decoded.height, expected.height);
    EXPECT_TRUE(decoded.pixels == expected.pixels);
    EXPECT_TRUE(decoded.mask == expected.mask);
    // Besides agreeing with libpng, the decoded indices must be the ones the builder was given.
    EXPECT_TRUE(decoded.pixels == image.pixels);
}

// TransparentEntries makes indices 1 and 3 transparent. OpaqueTransparencyChunk has a tRNS with no
// zero alpha, so both readers give an empty mask.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngPixels,
    ::testing::Values(png_case{"EightBits", 13, 7, 8, false, -1, 1, zlib_at(9)},
                      png_case{"EightBitsAdam7", 13, 7, 8, true, -1, 1, zlib_at(9)},
                      png_case{"FourBitsAdam7", 33, 9, 4, true, -1, 2, zlib_at(1)},
                      png_case{"TwoBits", 11, 5, 2, false, -1, 1, zlib_at(6)}, png_case{"OneBitAdam7", 17, 17, 1, true},
                      png_case{"OnePixelAdam7", 1, 1, 8, true}, png_case{"Paeth", 40, 20, 8, false, 4},
                      png_case{"StoredInManyChunks", 300, 300, 8, false, -1, 7},
                      png_case{"TransparentEntries", 20, 10, 4, false, -1, 1, zlib_at(9), {255, 0, 128, 0}},
                      png_case{"OpaqueTransparencyChunk", 20, 10, 2, false, -1, 1, {}, {255, 128}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- GIF against giflib ----

struct gif_source {
    const file_bytes* file;
    std::size_t at = 0;
};

int read_gif_memory(GifFileType* gif, GifByteType* out, int count)
{
    // giflib's read callback: it copies at most what is left of the file and returns the count it
    // copied.
    auto* source = static_cast<gif_source*>(gif->UserData);
    const std::size_t n = std::min(static_cast<std::size_t>(count), source->file->size() - source->at);
    std::memcpy(out, source->file->data() + source->at, n);
    source->at += n;
    return static_cast<int>(n);
}

// giflib's first image: where it is, its indices, its transparent index.
struct giflib_frame {
    // transparent stays -1 when the image has no graphics control block.
    int left = 0, top = 0, width = 0, height = 0, transparent = -1;
    std::vector<std::uint8_t> pixels;
};

giflib_frame giflib_first_image(const file_bytes& file)
{
    gif_source source{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, read_gif_memory, &error);
    giflib_frame out;
    // Any failure to open or read records a failure and returns the frame with its defaults.
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        ADD_FAILURE() << "giflib cannot read the file";
        return out;
    }
    const SavedImage& image = gif->SavedImages[0];
    out.left = image.ImageDesc.Left;
    out.top = image.ImageDesc.Top;
    out.width = image.ImageDesc.Width;
    out.height = image.ImageDesc.Height;
    // giflib's raster is the image's own width by height, whatever the size of the screen.
    out.pixels.assign(image.RasterBits, image.RasterBits + std::size_t(out.width) * out.height);
    GraphicsControlBlock control;
    // The graphics control for saved image 0, which holds the transparent index if there is one.
    if (DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK)
        out.transparent = control.TransparentColor;
    DGifCloseFile(gif, &error);
    return out;
}

// Our screen holds giflib's image where it is, transparent where its
// index is and everywhere else.
void expect_giflib_image(const file_bytes& file)
{
    const giflib_frame frame = giflib_first_image(file);
    const indexed decoded = ours(file);
    // Our screen must hold all of giflib's image. For ReachingPastItsScreen, an image at 5 with
    // width 20 needs at least 25 pixels across, though the screen says 10.
    ASSERT_GE(decoded.width, static_cast<std::uint32_t>(frame.left + frame.width));
    ASSERT_GE(decoded.height, static_cast<std::uint32_t>(frame.top + frame.height));
    std::size_t differences = 0;
    for (std::uint32_t y = 0; y < decoded.height; ++y)
        for (std::uint32_t x = 0; x < decoded.width; ++x) {
            const std::size_t at = std::size_t{y} * decoded.width + x;
            const bool inside = x >= static_cast<std::uint32_t>(frame.left) &&
                                x < static_cast<std::uint32_t>(frame.left + frame.width) &&
                                y >= static_cast<std::uint32_t>(frame.top) &&
                                y < static_cast<std::uint32_t>(frame.top + frame.height);
            const std::uint8_t value =
                inside ? frame.pixels[(y - frame.top) * std::size_t(frame.width) + (x - frame.left)] : 0;
            // Pixels outside the image, and pixels inside it with the transparent index, must be
            // transparent in our mask.
            const bool transparent = !inside || value == frame.transparent;
            // Indices are compared only inside the image; outside it, only transparency matters.
            if (inside && decoded.pixels[at] != value)
                ++differences;
            // An empty mask counts every pixel as opaque.
            const std::uint8_t mask = decoded.mask.empty() ? 255 : decoded.mask[at];
            if ((mask == 0) != transparent)
                ++differences;
        }
    // Mismatches are counted rather than asserted one by one, so a bad decode gives a single
    // failure.
    EXPECT_EQ(differences, 0u);
}

struct gif_case {
    const char* name;
    gif_image image;
};

void PrintTo(const gif_case& c, std::ostream* os) { *os << c.name; }

gif_case gif_of(const char* name, std::uint16_t width, std::uint16_t height, unsigned colours,
                const std::function<void(gif_image&)>& change = {})
{
    // change runs after every default is set, so it can replace any of them.
    gif_image image;
    image.width = width;
    image.height = height;
    image.global = spread(colours);
    // Seeded by width + height, which is 70 for the 40 by 30 cases.
    image.pixels = pixels_of(std::size_t{width} * height, colours, width + height);
    if (change)
        change(image);
    return {name, image};
}

class GifPixels : public ::testing::TestWithParam<gif_case> {};

TEST_P(GifPixels, AreGiflibs) { expect_giflib_image(gif_file(GetParam().image)); }

// LocalTable keeps only a local table. DictionaryFillsAndClears has 60000 pixels of 256 colours,
// enough for the LZW dictionary to reach its 4096 codes.
INSTANTIATE_TEST_SUITE_P(Cases, GifPixels,
                         ::testing::Values(gif_of("GlobalTable", 40, 30, 256), gif_of("TwoColours", 9, 7, 2),
                                           gif_of("FiveColoursPadded", 23, 5, 5),
                                           gif_of("LocalTable", 40, 30, 16,
                                                  [](gif_image& g) {
                                                      g.local = spread(16);
                                                      g.global.clear();
                                                  }),
                                           gif_of("Interlaced", 21, 19, 64, [](gif_image& g) { g.interlaced = true; }),
                                           gif_of("OffsetOnItsScreen", 40, 30, 256,
                                                  [](gif_image& g) {
                                                      g.screen_width = 60;
                                                      g.screen_height = 50;
                                                      g.left = 7;
                                                      g.top = 5;
                                                  }),
                                           gif_of("ReachingPastItsScreen", 20, 20, 16,
                                                  [](gif_image& g) {
                                                      g.screen_width = 10;
                                                      g.screen_height = 10;
                                                      g.left = 5;
                                                      g.top = 5;
                                                  }),
                                           gif_of("TransparentIndex", 30, 20, 16,
                                                  [](gif_image& g) { g.transparent = 3; }),
                                           gif_of("DictionaryFillsAndClears", 300, 200, 256)),
                         [](const auto& info) { return std::string(info.param.name); });

// giflib's own encoder, whose LZW code widths our decoder must follow too.
int write_gif_memory(GifFileType* gif, const GifByteType* data, int count)
{
    // giflib's write callback; it appends each block to the file_bytes handed to EGifOpen.
    static_cast<file_bytes*>(gif->UserData)->insert(static_cast<file_bytes*>(gif->UserData)->end(), data, data + count);
    return count;
}

TEST(GifPixels, OfGiflibsEncoderAreGiflibs)
{
    for (const int count : {2, 16, 256}) {
        file_bytes file;
        int error = 0;
        GifFileType* gif = EGifOpen(&file, write_gif_memory, &error);
        ASSERT_NE(gif, nullptr);
        const colours cs = spread(static_cast<std::size_t>(count));
        std::vector<GifColorType> table;
        for (const colour& c : cs)
            table.push_back({c.r, c.g, c.b});
        ColorMapObject* map = GifMakeMapObject(count, table.data());
        // true asks for GIF89a.
        EGifSetGifVersion(gif, true);
        // A 257 by 123 screen with colour resolution 8, background 0, and the map as its global
        // table.
        EGifPutScreenDesc(gif, 257, 123, 8, 0, map);
        // One image covering the whole screen, not interlaced and with no local table.
        EGifPutImageDesc(gif, 0, 0, 257, 123, false, nullptr);
        std::vector<GifPixelType> line(257);
        const std::vector<std::uint8_t> pixels = pixels_of(257 * 123, static_cast<unsigned>(count), 7);
        for (int y = 0; y < 123; ++y) {
            std::copy_n(pixels.begin() + y * 257, 257, line.begin());
            // giflib encodes row by row; each row is first copied out of the pixel vector, since
            // EGifPutLine takes a writable buffer.
            ASSERT_EQ(EGifPutLine(gif, line.data(), 257), GIF_OK);
        }
        EGifCloseFile(gif, &error);
        GifFreeMapObject(map);
        const indexed decoded = ours(file);
        // Counts of 2, 16 and 256 make giflib's encoder start at different code widths.
        EXPECT_TRUE(decoded.pixels == pixels) << count << " colours";
    }
}

TEST(GifPalette, IsTheTableItsPixelsIndex)
{
    gif_image image;
    image.global = spread(256);
    image.local = spread(4);
    image.pixels = {3};
    palette_file read;
    // With a local table present, the palette read is the local one of 4 colours.
    ASSERT_EQ(read_palette_file(gif_file(image), 0, read), SHADEGEN_OK);
    EXPECT_EQ(read.colours, 4);
    image.local.clear();
    ASSERT_EQ(read_palette_file(gif_file(image), 0, read), SHADEGEN_OK);
    // Without it, the palette read is the global table's 256 colours.
    EXPECT_EQ(read.colours, 256);
}

// ---- BMP, PCX and Aseprite against their builders ----

struct builder_case {
    const char* name;
    file_bytes file;
    indexed expected;
};

void PrintTo(const builder_case& c, std::ostream* os) { *os << c.name; }

builder_case bmp_case(const char* name, std::int32_t width, std::int32_t height, std::uint16_t bits, bool runs = false,
                      bool os2 = false, std::uint8_t skip = 0)
{
    bmp_image image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.runs = runs;
    image.os2 = os2;
    image.skip_first = skip;
    // A palette of 2^bits entries, and pixels over all of them, seeded by the row count.
    image.palette = spread(std::size_t{1} << bits);
    // A negative height marks a top-down bitmap; the picture has the absolute value of the height
    // as its rows.
    const auto rows = static_cast<std::uint32_t>(height < 0 ? -height : height);
    image.pixels = pixels_of(static_cast<std::size_t>(width) * rows, 1u << bits, rows);
    indexed expected{static_cast<std::uint32_t>(width), rows, image.pixels, {}};
    if (skip != 0) {
        // The bottom row's first pixels are skipped: transparent, index 0.
        expected.mask.assign(expected.pixels.size(), 255);
        for (std::size_t x = 0; x < skip; ++x) {
            // Pixels are listed top row first, so the bottom row, where a bottom-up bitmap's runs
            // start, begins at (rows - 1) * width: 320 for 40 by 9.
            const std::size_t at = std::size_t{rows - 1} * static_cast<std::size_t>(width) + x;
            expected.mask[at] = 0;
            expected.pixels[at] = 0;
        }
    }
    return {name, bmp_file(image), expected};
}

builder_case pcx_case(const char* name, std::uint8_t bits, std::uint8_t planes)
{
    pcx_image image;
    image.width = 37;
    image.height = 11;
    image.bits_per_pixel = bits;
    image.planes = planes;
    // Only 8 bits in a single plane comes with a trailing 256-colour palette.
    image.with_palette = bits == 8 && planes == 1;
    // 8 bits in 3 or more planes is a picture of colours rather than indices, with three values
    // for each pixel.
    const bool colours = bits == 8 && planes >= 3;
    // Indices range over 2^(bits * planes), which is 16 for one bit in four planes; in the colour
    // case each value is drawn from 256.
    image.pixels = pixels_of(std::size_t{37} * 11 * (colours ? 3 : 1), colours ? 256 : 1u << (bits * planes), bits);
    indexed expected{37, 11, image.pixels, {}};
    if (colours) {
        expected.pixels.clear();
        // In the expected picture, each pixel's three values are followed by 255, making four
        // bytes a pixel.
        for (std::size_t i = 0; i < image.pixels.size(); i += 3)
            expected.pixels.insert(expected.pixels.end(),
                                   {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], 255});
    }
    return {name, encode_pcx(image), expected};
}

// A sprite of 4 x 3 pixels, its transparent index 0: '.' for a transparent
// pixel in the expected picture, else the digit of its index.
indexed sprite_picture(const char* rows)
{
    indexed out{4, 3, {}, {}};
    for (const char* c = rows; *c != 0; ++c) {
        // '.' stands for index 0, the transparent index, with mask 0; a digit is its own index and
        // is opaque.
        out.pixels.push_back(static_cast<std::uint8_t>(*c == '.' ? 0 : *c - '0'));
        out.mask.push_back(*c == '.' ? 0 : 255);
    }
    if (std::find(out.mask.begin(), out.mask.end(), std::uint8_t{0}) == out.mask.end())
        out.mask.clear();  // as the readers say when nothing is transparent
    return out;
}

aseprite_cel cel_of(std::uint16_t layer, std::int16_t x, std::int16_t y, std::uint16_t w, std::uint16_t h,
                    std::vector<std::uint8_t> pixels)
{
    aseprite_cel c;
    c.layer = layer;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.pixels = std::move(pixels);
    return c;
}

builder_case sprite_case(const char* name, std::vector<aseprite_layer> layers, std::vector<aseprite_cel> cels,
                         const char* expected)
{
    aseprite_sprite sprite;
    sprite.width = 4;
    sprite.height = 3;
    // 16 colours, so every digit in an expected picture is an index the palette has.
    sprite.palette = spread(16);
    sprite.layers = std::move(layers);
    sprite.cels = std::move(cels);
    // Cel data is compressed at zlib level 9 unless a cel is marked otherwise.
    sprite.deflate = zlib_at(9);
    return {name, aseprite_file(sprite), sprite_picture(expected)};
}

std::vector<builder_case> builder_cases()
{
    // The layers are built by aggregate initialisation; visible keeps every default.
    const aseprite_layer visible, hidden{0}, background{1 | 8}, group{1, 1}, hidden_group{0, 1}, child{1, 0, 1},
        clear_layer{1, 0, 0, 0}, tiles{1, 2};
    // A 2 x 2 cel of 5 with a hole (the transparent index), and a full one of 7.
    const auto holed = [](std::uint16_t layer, std::int16_t x, std::int16_t y) {
        // Cel pixels run row by row: a 5 and then the hole on top, and 5 5 below.
        return cel_of(layer, x, y, 2, 2, {5, 0, 5, 5});
    };
    const auto full = [](std::uint16_t layer) { return cel_of(layer, 0, 0, 4, 3, std::vector<std::uint8_t>(12, 7)); };
    // The same holed cel, stored without compression.
    aseprite_cel raw = holed(0, 1, 1);
    raw.compressed = false;
    // A cel on layer 1 with opacity 0, which must leave layer 0's cel showing through.
    aseprite_cel see_through = holed(1, 0, 0);
    see_through.opacity = 0;
    // A z of 2 must draw layer 0's cel above layer 1's full cel of 7: the 5s land at x 1 and 2,
    // and the 7 shows through the hole.
    aseprite_cel in_front = holed(0, 1, 0);
    in_front.z = 2;
    // In SpriteCelPartlyOffCanvas, the cel at x -1 loses its left column, which leaves its hole at
    // (0, 1) and one 5 at (0, 2). In SpriteOverBackground, the background layer's zeros show as
    // opaque index 0.
    return {
        bmp_case("Bmp8Bits", 13, 7, 8),
        bmp_case("Bmp4Bits", 13, 7, 4),
        bmp_case("Bmp2Bits", 13, 7, 2),
        bmp_case("Bmp1Bit", 35, 3, 1),
        bmp_case("Bmp8BitsTopDown", 13, -7, 8),
        bmp_case("BmpOs2", 13, 7, 8, false, true),
        bmp_case("BmpRle8", 40, 9, 8, true),
        bmp_case("BmpRle4", 41, 9, 4, true),
        bmp_case("BmpRle8SkippedPixels", 40, 9, 8, true, false, 5),
        pcx_case("Pcx1Bit", 1, 1),
        pcx_case("Pcx1BitTwoPlanes", 1, 2),
        pcx_case("Pcx1BitThreePlanes", 1, 3),
        pcx_case("Pcx1BitFourPlanes", 1, 4),
        pcx_case("Pcx2Bits", 2, 1),
        pcx_case("Pcx4Bits", 4, 1),
        pcx_case("Pcx8Bits", 8, 1),
        pcx_case("Pcx24Bits", 8, 3),
        sprite_case("SpriteOneCel", {visible}, {holed(0, 1, 1)},
                    "...."
                    ".5.."
                    ".55."),
        sprite_case("SpriteRawCel", {visible}, {raw},
                    "...."
                    ".5.."
                    ".55."),
        sprite_case("SpriteCelPartlyOffCanvas", {visible}, {holed(0, -1, 1)},
                    "...."
                    "...."
                    "5..."),
        sprite_case("SpriteOverBackground", {background, visible},
                    {cel_of(0, 0, 0, 4, 3, std::vector<std::uint8_t>(12, 0)), holed(1, 2, 0)},
                    "0050"
                    "0055"
                    "0000"),
        sprite_case("SpriteHiddenLayer", {visible, hidden}, {full(1), holed(0, 0, 0)},
                    "5..."
                    "55.."
                    "...."),
        sprite_case("SpriteHiddenGroup", {hidden_group, child, visible}, {full(1), holed(2, 2, 1)},
                    "...."
                    "..5."
                    "..55"),
        sprite_case("SpriteVisibleGroup", {group, child}, {full(1)},
                    "7777"
                    "7777"
                    "7777"),
        sprite_case("SpriteLayerOfNoOpacity", {clear_layer, visible}, {full(0), holed(1, 0, 0)},
                    "5..."
                    "55.."
                    "...."),
        sprite_case("SpriteCelOfNoOpacity", {visible, visible}, {holed(0, 0, 0), see_through},
                    "5..."
                    "55.."
                    "...."),
        sprite_case("SpriteZIndexBringsACelForward", {visible, visible}, {in_front, full(1)},
                    "7577"
                    "7557"
                    "7777"),
        sprite_case("SpriteTileLayerNotDrawn", {tiles, visible}, {full(0), holed(1, 0, 0)},
                    "5..."
                    "55.."
                    "...."),
    };
}

class BuiltImages : public ::testing::TestWithParam<builder_case> {};

TEST_P(BuiltImages, DecodeToThePixelsTheyWereMadeOf)
{
    const builder_case& c = GetParam();
    // The same decoder as in the libpng and giflib comparisons, here checked against the builders'
    // inputs instead.
    const indexed decoded = ours(c.file);
    EXPECT_EQ(decoded.width, c.expected.width);
    EXPECT_EQ(decoded.height, c.expected.height);
    EXPECT_TRUE(decoded.pixels == c.expected.pixels);
    EXPECT_TRUE(decoded.mask == c.expected.mask);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuiltImages, ::testing::ValuesIn(builder_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Hostile files ----

TEST(HostileImages, EachGivesItsStatus)
{
    // Each hostile image carries two expected statuses, one for reading its palette and one for
    // decoding its pixels.
    for (const hostile_image& h : hostile_images()) {
        palette_file read;
        EXPECT_EQ(read_palette_file(h.bytes, 0, read), h.palette) << h.name;
        art::image image;
        EXPECT_EQ(art::decode(h.bytes, art::zlib_inflater(), image), h.pixels) << h.name;
    }
}

// A bomb is refused as soon as the image is full: its data a few kilobytes
// further on is never read, so junk there changes nothing.
TEST(HostileImages, ABombIsRefusedWithoutReadingOn)
{
    png_spec bomb;
    bomb.width = 64;
    bomb.height = 64;
    bomb.palette = spread(256);
    bomb.pixels.assign(64 * 64, 0);
    // The IDAT data is replaced by zeros_bomb(1024), whatever the pixels are.
    bomb.deflate = [](const file_bytes&) { return zeros_bomb(1024); };
    file_bytes file = png_file(bomb);
    // The offset of the IDAT data: 33 for the signature and IHDR chunk, 12 + 768 for a PLTE chunk
    // of 256 colours, and 8 for IDAT's length and type.
    const std::size_t data = 33 + 12 + 768 + 8;
    // Everything from 65536 bytes into that data, up to IDAT's 4-byte CRC and the 12-byte IEND
    // chunk, becomes 0xFF, and the status must still be SHADEGEN_ERR_IMAGE_TOO_MUCH_DATA.
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(data + 65536), file.end() - 12 - 4, 0xFF);
    art::image image;
    EXPECT_EQ(art::decode(file, art::zlib_inflater(), image), SHADEGEN_ERR_IMAGE_TOO_MUCH_DATA);
}

}  // namespace
}  // namespace shadegen::testing
