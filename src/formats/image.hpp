#pragma once

// The pixels of images, as the readers of the image formats decode them
// for the programs and the page: first what a file holds (describe_image),
// every size its header gives checked against the file and the limits, so
// that nothing is sized from a header before it has been judged; then its
// pixels, into buffers the caller sizes from that description.
//
// Indexed images come out as one palette index a pixel, whatever their bits
// per pixel; the one true-colour kind read here (PCX of 24 bits, which no
// browser reads) as red, green, blue and alpha. Pixels an image leaves
// transparent (a GIF's transparent index or the screen its frame does not
// cover, a PNG palette entry of alpha 0, a BMP's skipped pixels, an
// Aseprite sprite's transparent index) are 0 in a mask beside the pixels.
//
// Zlib streams (a PNG's pixels, an Aseprite sprite's cels) are inflated by
// the caller's inflater, so that the library needs only the C library: the
// native programs inflate with zlib, the page with the browser's own
// inflater, ahead of decoding, stopping at what the image needs.

#include <cstddef>
#include <cstdint>
#include <span>

#include "shadegen.h"

namespace shadegen::formats {

constexpr std::uint32_t max_side = SHADEGEN_MAX_IMAGE_SIDE;
constexpr std::uint64_t max_pixels = SHADEGEN_MAX_IMAGE_PIXELS;

enum class pixel_kind : std::uint8_t {
    indices,  // a palette index a pixel
    colours,  // red, green, blue, alpha a pixel
};

// An image as decode_image will decode it.
struct image_info {
    shadegen_palette_format format = SHADEGEN_PALETTE_RAW;
    std::uint32_t width = 0;  // as shown: a GIF's logical screen, an Aseprite sprite's canvas
    std::uint32_t height = 0;
    pixel_kind kind = pixel_kind::indices;
    bool transparency = false;  // some pixels may be transparent: decode_image fills a mask
    std::size_t scratch = 0;    // bytes of working space decode_image needs
    int streams = 0;            // zlib streams it inflates, numbered from 0

    std::size_t pixel_count() const { return std::size_t{width} * height; }
    std::size_t pixel_bytes() const { return pixel_count() * (kind == pixel_kind::colours ? 4 : 1); }
};

// The compressed bytes of one zlib stream, part by part as the file keeps
// them: one run of bytes (an Aseprite cel), or the data of a PNG's
// consecutive IDAT chunks.
class stream_parts {
public:
    stream_parts() = default;
    static stream_parts single(std::span<const std::uint8_t> run);
    static stream_parts png_chunks(std::span<const std::uint8_t> file, std::size_t first_chunk);

    // The next part; false after the last.
    bool next(std::span<const std::uint8_t>& part);

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool chunks_ = false;
    bool done_ = false;
};

// Inflates a zlib stream into `out`, filling it exactly. It returns
//   SHADEGEN_OK                       once `out` is full, whatever follows
//                                     but more data
//   SHADEGEN_ERR_IMAGE_TRUNCATED      when the stream ends first
//   SHADEGEN_ERR_IMAGE_DAMAGED        when it is not zlib data before that
//   SHADEGEN_ERR_IMAGE_TOO_MUCH_DATA  when it holds more than `out`: found
//                                     by inflating a little past it, never
//                                     the whole of a stream that claims far
//                                     more than the image
// `stream` numbers the image's streams from 0, for an inflater that has
// them ready.
struct inflater {
    shadegen_status (*inflate)(const void* context, int stream, stream_parts parts, std::span<std::uint8_t> out);
    const void* context;
};

// Where decode_image puts an image, each buffer of exactly the size given.
struct image_buffers {
    std::span<std::uint8_t> pixels;   // info.pixel_bytes(), row by row from the top
    std::span<std::uint8_t> mask;     // info.pixel_count() if info.transparency, else empty: 0 transparent, 255 not
    std::span<std::uint8_t> scratch;  // info.scratch
};

// What `file` holds, if it is an image: SHADEGEN_ERR_NOT_IMAGE for a file
// in none of the image formats; else what is wrong with its header, or OK.
shadegen_status describe_image(std::span<const std::uint8_t> file, image_info& info);

// The pixels of `file`, which describe_image described as `info`; a
// status saying what is wrong with its data otherwise. The pixels decoded
// before a fault is found have been written.
shadegen_status decode_image(std::span<const std::uint8_t> file, const image_info& info, const inflater& inflate,
                             const image_buffers& out);

// Zlib stream `stream` of the image, and how many bytes it inflates to, for
// a caller that inflates ahead.
shadegen_status image_stream(std::span<const std::uint8_t> file, const image_info& info, int stream,
                             stream_parts& parts, std::size_t& inflated);

}  // namespace shadegen::formats
