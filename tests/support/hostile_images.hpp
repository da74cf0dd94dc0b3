/*
 * Builds an in-memory catalogue of damaged or adversarial image files, each paired with the
 * statuses that reading its palette and decoding its pixels must return. Each case starts from a
 * well-formed file made by the builder helpers. It is then cut short, patched at a fixed header
 * offset, or given a substituted compressed stream. hostile_images rebuilds everything on each
 * call, so callers get fresh copies they may alter.
 */
#pragma once

// Hostile and broken files, each with what reading its palette and its
// pixels must give: the files artists and fuzzers have met, among them
// those that once froze or broke the page. The tests read them all; a
// program writes them for the browser test, and the fuzzers start from them.

#include <string>
#include <vector>

#include <zlib.h>

#include "image_files.hpp"
#include "pcx_builder.hpp"
#include "shadegen.h"

namespace shadegen::testing {

struct hostile_image {
    std::string name;  // a file name, with the extension a user would give it
    file_bytes bytes;
    shadegen_status palette;  // reading its palette
    shadegen_status pixels;   // decoding its pixels
};

// A zlib stream of `gib` GiB of zero bytes in about a megabyte a GiB: the
// same block, compressed once, repeated, as each starts afresh.
inline file_bytes zeros_bomb(std::size_t mebibytes)
{
    const file_bytes zeros(std::size_t{1} << 20, 0);
    z_stream z{};
    deflateInit(&z, 9);
    file_bytes first(deflateBound(&z, static_cast<uLong>(zeros.size())) + 64), block;
    // Compresses the same mebibyte twice, and only the second round's output is kept.
    for (int round = 0; round < 2; ++round) {
        z.next_in = const_cast<Bytef*>(zeros.data());
        z.avail_in = static_cast<uInt>(zeros.size());
        z.next_out = first.data();
        z.avail_out = static_cast<uInt>(first.size());
        // A full flush ends the block on a byte boundary and resets the history, so the block
        // decodes the same wherever it is placed.
        deflate(&z, Z_FULL_FLUSH);
        const file_bytes made(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(first.size() - z.avail_out));
        if (round == 0)
            block = made;  // with the stream's 2-byte header
        else
            block.assign(made.begin(), made.end());
    }
    deflateEnd(&z);
    // The header, the repeated block, an empty final block, the checksum.
    file_bytes out = {0x78, 0xDA};
    for (std::size_t i = 0; i < mebibytes; ++i)
        out.insert(out.end(), block.begin(), block.end());
    // 0x03 0x00 is an empty final fixed-Huffman block, which closes the deflate stream.
    out.insert(out.end(), {0x03, 0x00});
    const std::uint64_t count = std::uint64_t{mebibytes} << 20;
    // The Adler-32 of all-zero data has 1 as its low half and the byte count mod 65521 as its high
    // half. For one mebibyte, 1048576 mod 65521 = 240, giving 0x00F00001.
    put_be32(out, static_cast<std::uint32_t>(count % 65521) << 16 | 1);
    return out;
}

inline file_bytes with_byte(file_bytes bytes, std::size_t at, std::uint8_t value)
{
    bytes.at(at) = value;
    return bytes;
}

inline file_bytes cut(file_bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

inline std::vector<std::uint8_t> ramp(std::size_t count, unsigned colours)
{
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>((i * 7 + i / 13) % colours);
    return out;
}

inline std::vector<hostile_image> hostile_images()
{
    const colours sixteen = spread(16), all = spread(256);
    png_spec png;
    png.width = 64;
    png.height = 64;
    png.palette = all;
    png.pixels = ramp(64 * 64, 256);
    const file_bytes good_png = png_file(png);
    png_spec bomb = png;
    // The header still describes 64x64 pixels, but the data inflates to 1024 mebibytes.
    bomb.deflate = [](const file_bytes&) { return zeros_bomb(1024); };
    png_spec spoilt = png;
    spoilt.filter = 0;
    spoilt.deflate = [](const file_bytes& data) {
        file_bytes rows = data;
        // Each row is 65 bytes, one filter byte plus 64 pixels, so 65*3 is where row 3 starts. 9
        // lies outside PNG's filter types 0..4.
        rows[65 * 3] = 9;  // row 3's filter byte
        return stored_zlib(rows);
    };

    gif_image gif;
    gif.width = 40;
    gif.height = 30;
    gif.local = all;
    gif.pixels = ramp(40 * 30, 256);
    const file_bytes good_gif = gif_file(gif);
    const std::size_t gif_local_table = 13 + 8 + 10;  // header, graphic control, image descriptor
    file_bytes bad_code = good_gif;
    // Past the 768-byte local table, the first byte is the minimum code size and the next is the
    // sub-block length, so these two bytes are the first LZW data.
    bad_code[gif_local_table + 768 + 3] = 0xFF;  // the first code after the clear code: 511, no colour
    bad_code[gif_local_table + 768 + 4] = 0xFF;
    file_bytes no_image;
    put_text(no_image, "GIF89a");
    // A 1x1 screen with a two-entry global table, then the trailer and no image descriptor.
    no_image.insert(no_image.end(), {1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x3B});

    bmp_image bmp;
    bmp.width = 32;
    bmp.height = 32;
    bmp.palette = {colour{0, 0, 0}, colour{255, 255, 255}};
    // A colours-used count of 0x7FFFFFFF against a two-entry table.
    bmp.used = 0x7FFFFFFF;
    bmp.pixels = ramp(32 * 32, 2);
    bmp_image runs = bmp;
    runs.bits = 4;
    runs.runs = true;
    runs.used = 16;
    runs.palette = sixteen;
    runs.pixels = ramp(32 * 32, 16);
    const file_bytes good_runs = bmp_file(runs);

    pcx_image wide;
    wide.width = 16;
    wide.height = 4;
    wide.bits_per_pixel = 8;
    const file_bytes pcx_header = encode_pcx(wide);

    aseprite_sprite sprite;
    sprite.width = 16;
    sprite.height = 16;
    sprite.palette = sixteen;
    sprite.layers = {aseprite_layer{}};
    sprite.cels = {aseprite_cel{0, 0, 0, 16, 16, ramp(256, 16)}};
    const file_bytes good_sprite = aseprite_file(sprite);
    aseprite_sprite cel_bomb = sprite;
    cel_bomb.deflate = [](const file_bytes&) { return zeros_bomb(64); };
    aseprite_sprite huge_cel = sprite;
    // A 65535x65535 uncompressed cel that carries no pixel bytes.
    huge_cel.cels[0].width = 65535;
    huge_cel.cels[0].height = 65535;
    huge_cel.cels[0].pixels.clear();
    huge_cel.cels[0].compressed = false;

    file_bytes lump = raw_file(sixteen);
    // 768 * 136533 bytes, about 100 MiB and a whole number of 768-byte palettes, with zeros after
    // the first palette.
    lump.resize(768 * std::size_t{136533});

    return {
        // The files that once froze or broke the page.
        {"colour_count.bmp", bmp_file(bmp), SHADEGEN_ERR_PALETTE_ENTRY, SHADEGEN_OK},
        {"bomb.png", png_file(bomb), SHADEGEN_OK, SHADEGEN_ERR_IMAGE_TOO_MUCH_DATA},
        {"many_palettes.lmp", lump, SHADEGEN_OK, SHADEGEN_ERR_NOT_IMAGE},
        {"local_table_cut.gif", cut(good_gif, gif_local_table + 100), SHADEGEN_ERR_PALETTE_TRUNCATED,
         SHADEGEN_ERR_IMAGE_TRUNCATED},
        {"planes_255.pcx",
         [&] {
             file_bytes b = pcx_header;
             // Byte 65 is the PCX plane count and bytes 66..67 are the bytes per line; both are
             // set to their maximum.
             b[65] = 255;
             put_u16(b, 66, 65535);
             return b;
         }(),
         SHADEGEN_ERR_PALETTE_FORMAT, SHADEGEN_ERR_NOT_IMAGE},
        {"four_planes_claiming_much.pcx",
         [&] {
             file_bytes b = pcx_header;
             // One bit per pixel over four planes, xmax 16383, ymax 999 and 65535 bytes per line.
             // The palette reads, but the file holds none of the claimed rows.
             b[3] = 1;
             b[65] = 4;
             put_u16(b, 8, 16383);
             put_u16(b, 10, 999);
             put_u16(b, 66, 65535);
             return b;
         }(),
         SHADEGEN_OK, SHADEGEN_ERR_PCX_TRUNCATED},
        // PNG
        {"huge.png",
         [&] {
             auto b = good_png;
             // Offsets 16 and 20 are the IHDR width and height, after the 8-byte signature and the
             // chunk's length and type.
             put_be32_at(b, 16, 40000);
             return b;
         }(),
         SHADEGEN_OK, SHADEGEN_ERR_IMAGE_TOO_LARGE},
        {"too_many_pixels.png",
         [&] {
             auto b = good_png;
             // 5000 x 5000 gives 25,000,000 pixels.
             put_be32_at(b, 16, 5000);
             put_be32_at(b, 20, 5000);
             return b;
         }(),
         SHADEGEN_OK, SHADEGEN_ERR_IMAGE_TOO_LARGE},
        {"no_width.png",
         [&] {
             auto b = good_png;
             put_be32_at(b, 16, 0);
             return b;
         }(),
         SHADEGEN_OK, SHADEGEN_ERR_IMAGE_DIMENSIONS},
        {"sixteen_bit_indices.png", with_byte(good_png, 24, 16), SHADEGEN_OK, SHADEGEN_ERR_IMAGE_DAMAGED},
        {"true_colour.png", png_file(sixteen, 2), SHADEGEN_ERR_NO_COLOUR_TABLE, SHADEGEN_ERR_NO_COLOUR_TABLE},
        {"cut_in_its_data.png", cut(good_png, good_png.size() - 200), SHADEGEN_OK, SHADEGEN_ERR_IMAGE_TRUNCATED},
        {"claims_more_than_its_data.png",
         [&] {
             auto b = good_png;
             put_be32_at(b, 20, 4096);
             return b;
         }(),
         SHADEGEN_OK, SHADEGEN_ERR_IMAGE_TRUNCATED},
        {"unknown_filter.png", png_file(spoilt), SHADEGEN_OK, SHADEGEN_ERR_IMAGE_DAMAGED},
        {"not_zlib.png",
         [&] {
             auto b = good_png;
             // 33 bytes of signature and IHDR, 768+12 bytes of palette chunk, then 8 bytes of the
             // next chunk's length and type, which reaches the first compressed byte; that byte is
             // inverted.
             b[33 + 768 + 12 + 8] ^= 0xFF;
             return b;
         }(),
         SHADEGEN_OK, SHADEGEN_ERR_IMAGE_DAMAGED},
        // GIF
        {"lzw_code_out_of_turn.gif", bad_code, SHADEGEN_OK, SHADEGEN_ERR_IMAGE_DAMAGED},
        {"code_size_12.gif", with_byte(good_gif, gif_local_table + 768, 12), SHADEGEN_OK, SHADEGEN_ERR_IMAGE_DAMAGED},
        {"data_cut_short.gif",
         [&] {
             auto b = cut(good_gif, good_gif.size() - 300);
             // A zero-length sub-block ends the image data early, so the data stops inside a
             // well-formed block structure rather than at the end of the file.
             b.push_back(0);
             return b;
         }(),
         SHADEGEN_OK, SHADEGEN_ERR_IMAGE_TRUNCATED},
        {"no_image.gif", no_image, SHADEGEN_OK, SHADEGEN_ERR_IMAGE_DIMENSIONS},
        {"huge_screen.gif",
         [&] {
             auto b = good_gif;
             // 13+8+5 and 13+8+7 are the image descriptor's width and height, after its separator
             // and its left and top offsets.
             put_u16(b, 13 + 8 + 5, 65535);
             put_u16(b, 13 + 8 + 7, 65535);
             return b;
         }(),
         SHADEGEN_OK, SHADEGEN_ERR_IMAGE_TOO_LARGE},
        // BMP
        {"runs_cut_short.bmp", cut(good_runs, good_runs.size() - 40), SHADEGEN_OK, SHADEGEN_ERR_IMAGE_TRUNCATED},
        {"rows_cut_short.bmp", cut(bmp_file(bmp), 14 + 40 + 8 + 100), SHADEGEN_ERR_PALETTE_ENTRY,
         SHADEGEN_ERR_IMAGE_TRUNCATED},
        {"no_width.bmp",
         [&] {
             auto b = good_runs;
             put_le32_at(b, 18, 0);
             return b;
         }(),
         SHADEGEN_OK, SHADEGEN_ERR_IMAGE_DIMENSIONS},
        {"huge.bmp",
         [&] {
             auto b = good_runs;
             put_le32_at(b, 18, 0x7FFFFFFF);
             return b;
         }(),
         SHADEGEN_OK, SHADEGEN_ERR_IMAGE_TOO_LARGE},
        {"jpeg_inside.bmp",
         [&] {
             auto b = good_runs;
             // The BMP compression field is at 30; 4 means the pixels are JPEG.
             put_le32_at(b, 30, 4);
             return b;
         }(),
         SHADEGEN_OK, SHADEGEN_ERR_IMAGE_KIND},
        {"pixels_past_the_end.bmp",
         [&] {
             auto b = good_runs;
             // Byte 10 holds the offset of the pixel data, here 1 GiB, far past the end of the
             // file.
             put_le32_at(b, 10, 1u << 30);
             return b;
         }(),
         SHADEGEN_OK, SHADEGEN_ERR_IMAGE_TRUNCATED},
        // Aseprite
        {"rgba.aseprite", with_byte(good_sprite, 12, 32), SHADEGEN_OK, SHADEGEN_ERR_IMAGE_KIND},
        {"cel_bomb.aseprite", aseprite_file(cel_bomb), SHADEGEN_OK, SHADEGEN_ERR_IMAGE_TOO_MUCH_DATA},
        {"huge_cel.aseprite", aseprite_file(huge_cel), SHADEGEN_OK, SHADEGEN_ERR_IMAGE_TOO_LARGE},
        {"cel_cut_short.aseprite",
         [&] {
             auto b = cut(good_sprite, good_sprite.size() - 100);
             return b;
         }(),
         SHADEGEN_ERR_PALETTE_TRUNCATED, SHADEGEN_ERR_IMAGE_TRUNCATED},
        {"no_frames.aseprite",
         [&] {
             auto b = good_sprite;
             // Aseprite's frame count is the 16-bit word at offset 6, after the 4-byte file size
             // and the 2-byte magic.
             put_u16(b, 6, 0);
             return b;
         }(),
         SHADEGEN_ERR_PALETTE_EMPTY, SHADEGEN_ERR_IMAGE_DIMENSIONS},
    };
}

}  // namespace shadegen::testing
