// Writes the fuzzers' seeds: small files of every format the readers meet,
// good and bad: PCX images of each kind, a palette file of each format, an
// image of each format with pixels of each kind, and the hostile files
// (small ones only: a fuzzer's inputs are a few kilobytes). Or, with
// --hostile, every hostile file, however large, for the browser test.
//
//   make_seeds [--hostile] DIRECTORY
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "hostile_images.hpp"

namespace {

using shadegen::testing::pcx_image;

// Every palette byte c holds c times 5 cut to 8 bits, so byte 60 holds 44.
pcx_image image(std::uint16_t width, std::uint16_t height)
{
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t c = 0; c < palette.size(); ++c)
        palette[c] = static_cast<std::uint8_t>(c * 5);
    return shadegen::testing::patterned_image(width, height, palette);
}

bool write(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// The file names are labels only, as the reader tells formats apart by contents.
bool write_palette_files(const std::string& dir)
{
    using namespace shadegen::testing;
    const colours sixteen = spread(16);
    std::vector<std::uint8_t> lump = raw_file(spread(256));
    lump.insert(lump.end(), lump.begin(), lump.end());
    pcx_image four_bit = image(8, 2);
    four_bit.bits_per_pixel = 4;
    // vga.pal's 768 bytes of 0x21 (33) all lie in 0 to 63 and are not all 0, so describe marks it
    // six_bit. swatches.ase puts a CMYK swatch after an RGB and a Gray one, a model the header
    // answers with SHADEGEN_ERR_COLOUR_MODEL. four_bit.pcx has 4 bits, which the header says gives
    // 2 to 16 colours.
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"raw.pal", raw_file(spread(256))},
        {"raw16.pal", raw_file(sixteen)},
        {"vga.pal", std::vector<std::uint8_t>(768, 0x21)},
        {"adobe.act", act_file(sixteen, 16)},
        {"lump.lmp", lump},
        {"gimp.gpl", text_file(gimp_text(sixteen))},
        {"plain.gpl", text_file(gimp_text(sixteen, false))},
        {"jasc.pal", text_file(jasc_text(sixteen, true))},
        {"paint.txt", text_file(paint_net_text(sixteen))},
        {"colours.hex", text_file(hex_text(sixteen, "0x", true))},
        {"riff.pal", riff_file(sixteen, 16)},
        {"swatches.ase", ase_file({{"RGB ", {0.5f, 0.25f, 1}}, {"Gray", {0.5f}}, {"CMYK", {0, 0, 0, 1}}})},
        {"indexed.png", png_file(sixteen)},
        {"global.gif", gif_file(sixteen)},
        {"local.gif", gif_file(spread(4), false)},
        {"indexed.bmp", bmp_file(sixteen, 4, 0)},
        {"os2.bmp", bmp_file(spread(2), 1, 0, true)},
        {"new.aseprite", aseprite_file({aseprite_palette(sixteen, 16)})},
        {"old.aseprite", aseprite_file({aseprite_old_palette(sixteen, 2), aseprite_old_palette(spread(2), 0, true)})},
        {"image.pcx", shadegen::testing::encode_pcx(image(4, 4))},
        {"four_bit.pcx", shadegen::testing::encode_pcx(four_bit)},
    };
    bool ok = true;
    // The write comes before `&& ok`, so every file is tried even after a failure.
    for (const auto& [name, bytes] : files)
        ok = write(dir + "/" + name, bytes) && ok;
    return ok;
}

// Images of each format and kind of pixels, small.
bool write_images(const std::string& dir)
{
    using namespace shadegen::testing;
    // Each pixel list has the image's area: 7 x 5 = 35 PNG pixels over the 16 colours of depth 4.
    png_spec png;
    png.width = 7;
    png.height = 5;
    png.depth = 4;
    png.interlaced = true;
    png.palette = spread(16);
    png.pixels = ramp(35, 16);
    png.alpha = {255, 0};
    // The 6 x 5 image at left 1, top 2 ends at column 7 and row 7, inside the 9 x 9 screen; its 30
    // pixels range over its 8 local colours.
    gif_image gif;
    gif.screen_width = 9;
    gif.screen_height = 9;
    gif.left = 1;
    gif.top = 2;
    gif.width = 6;
    gif.height = 5;
    gif.local = spread(8);
    gif.interlaced = true;
    gif.transparent = 2;
    gif.pixels = ramp(30, 8);
    // 9 x 4 = 36 pixels at 4 bits, over 16 colours.
    bmp_image runs;
    runs.width = 9;
    runs.height = 4;
    runs.bits = 4;
    runs.runs = true;
    runs.palette = spread(16);
    runs.pixels = ramp(36, 16);
    runs.skip_first = 2;
    aseprite_sprite sprite;
    sprite.width = 5;
    sprite.height = 4;
    sprite.palette = spread(8);
    sprite.layers = {aseprite_layer{1 | 8}, aseprite_layer{}, aseprite_layer{1, 1}, aseprite_layer{1, 0, 1}};
    sprite.cels = {aseprite_cel{0, 0, 0, 5, 4, ramp(20, 8)}, aseprite_cel{1, -1, 1, 3, 2, ramp(6, 8)},
                   aseprite_cel{3, 2, -1, 2, 3, ramp(6, 8), false}};
    // Three planes of 8 bits and no palette make a 24-bit PCX, which the header says the palette
    // reader answers with SHADEGEN_ERR_NO_COLOUR_TABLE; its 5 x 2 pixels take 30 bytes, one a
    // plane.
    pcx_image colours = image(5, 2);
    colours.planes = 3;
    colours.with_palette = false;
    colours.pixels = ramp(30, 256);
    // Three planes of one bit give 3 bits a pixel and 8 colours, so its 9 x 3 = 27 pixels range
    // over 8 values.
    pcx_image planar = image(9, 3);
    planar.bits_per_pixel = 1;
    planar.planes = 3;
    planar.pixels = ramp(27, 8);
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"interlaced.png", png_file(png)},    {"offset.gif", gif_file(gif)},
        {"runs.bmp", bmp_file(runs)},         {"layers.aseprite", aseprite_file(sprite)},
        {"colours.pcx", encode_pcx(colours)}, {"planar.pcx", encode_pcx(planar)},
    };
    bool ok = true;
    for (const auto& [name, bytes] : files)
        ok = write(dir + "/" + name, bytes) && ok;
    return ok;
}

// The hostile files: `largest` bytes at most, or all.
bool write_hostile(const std::string& dir, std::size_t largest)
{
    bool ok = true;
    for (const auto& h : shadegen::testing::hostile_images())
        if (h.bytes.size() <= largest)
            ok = write(dir + "/" + (largest == SIZE_MAX ? "" : "hostile_") + h.name, h.bytes) && ok;
    return ok;
}

int main(int argc, char** argv)
{
    // --hostile writes the hostile files alone, whatever their size, and returns at once.
    if (argc == 3 && std::string(argv[1]) == "--hostile")
        return write_hostile(argv[2], SIZE_MAX) ? 0 : 1;
    if (argc != 2) {
        std::fputs("usage: make_seeds [--hostile] DIRECTORY\n", stderr);
        return 1;
    }
    const std::string dir = argv[1];
    pcx_image odd = image(5, 3);
    pcx_image padded = image(6, 4);
    padded.bytes_per_line = 10;
    pcx_image crossing = image(9, 5);
    crossing.runs_cross_lines = true;
    pcx_image long_runs = image(130, 3);
    std::fill(long_runs.pixels.begin(), long_runs.pixels.end(), 0xD0);
    pcx_image four_bit = image(16, 4);
    four_bit.bits_per_pixel = 4;
    pcx_image planes = image(16, 4);
    planes.bits_per_pixel = 1;
    planes.planes = 4;
    std::vector<std::uint8_t> cut = shadegen::testing::encode_pcx(image(20, 10));
    cut.erase(cut.begin() + 160, cut.end() - 769);

    // Files that have found faults in the viewer: headers of other kinds
    // that are wrong in ways that do not matter to it, an 8-bit header that
    // is, and palettes without their marker.
    const std::vector<std::uint8_t> eight_bit = shadegen::testing::encode_pcx(image(6, 4));
    // Copies the 8-bit 6 x 4 file and sets one header byte: in a PCX header byte 3 is bits per
    // pixel, byte 4 the low byte of the left bound and byte 65 the number of planes.
    auto changed = [&eight_bit](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = eight_bit;
        bytes[at] = value;
        return bytes;
    };
    std::vector<std::uint8_t> four_bit_reversed = shadegen::testing::encode_pcx(four_bit);
    // A left bound of 200 lies past the right bound of an image 16 pixels wide; the header gives a
    // width of 0 for reversed bounds.
    four_bit_reversed[4] = 200;
    std::vector<std::uint8_t> no_marker = eight_bit;
    // Removes the byte before the last 768, the marker, so the palette now follows the image data
    // with no marker.
    no_marker.erase(no_marker.end() - 769);
    std::vector<std::uint8_t> huge_claim = eight_bit;
    // Bounds up to 7999 and 1999 claim 8000 x 2000 = 16,000,000 pixels at 8000 bytes a line:
    // within SHADEGEN_MAX_IMAGE_PIXELS (16777216) and the side limit, so only the check that the
    // data could hold the image refuses a file this small.
    shadegen::testing::put_u16(huge_claim, 8, 7999);
    shadegen::testing::put_u16(huge_claim, 10, 1999);
    shadegen::testing::put_u16(huge_claim, 66, 8000);

    // The wrong marker is 0x0D where a 256-colour file has 12.
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"odd.pcx", shadegen::testing::encode_pcx(odd)},
        {"padded.pcx", shadegen::testing::encode_pcx(padded)},
        {"crossing.pcx", shadegen::testing::encode_pcx(crossing)},
        {"long_runs.pcx", shadegen::testing::encode_pcx(long_runs)},
        {"four_bit.pcx", shadegen::testing::encode_pcx(four_bit)},
        {"planes.pcx", shadegen::testing::encode_pcx(planes)},
        {"cut.pcx", cut},
        {"hostile_four_bit_reversed_bounds.pcx", four_bit_reversed},
        {"hostile_no_planes.pcx", changed(65, 0)},
        {"hostile_planes_255.pcx", changed(65, 255)},
        {"hostile_three_bits.pcx", changed(3, 3)},
        {"hostile_twenty_four_bits.pcx", changed(3, 24)},
        {"hostile_eight_bit_reversed_bounds.pcx", changed(4, 200)},
        {"hostile_no_palette_marker.pcx", no_marker},
        {"hostile_wrong_palette_marker.pcx", changed(eight_bit.size() - 769, 0x0D)},
        {"hostile_huge_claim.pcx", huge_claim},
    };
    bool ok = true;
    for (const auto& [name, bytes] : files)
        ok = write(dir + "/" + name, bytes) && ok;
    // write_palette_files runs first, and if it fails, && skips write_images and write_hostile;
    // 65536 keeps the hostile seeds to 64 KiB.
    ok = write_palette_files(dir) && write_images(dir) && write_hostile(dir, 65536) && ok;
    if (!ok) {
        std::fprintf(stderr, "make_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
