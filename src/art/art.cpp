/*
 * Decodes image files into pixels and an optional transparency mask, replays zlib streams inflated
 * beforehand to the decoder, and maps colour pixels to palette indices. nearest_colours works out
 * once, for each 16 x 16 x 16 cell of the RGB cube, which palette entries could be nearest to some
 * colour in it, and find then scans only that cell's list. map_colours puts a cache of 65,536
 * slots in front of find, and swatch_colours gathers distinct opaque colours with one bit for each
 * 24-bit colour. The inflater from inflated_ahead points at that object's streams_, so the object
 * and the streams' bytes must outlive any decode that uses it.
 */
#include "art/art.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace shadegen::art {

// describe_image gives the sizes, the buffers are sized from them, then decode_image fills them;
// all work is on a local image, so `out` is changed only on success. The mask gets one byte a
// pixel only when info.transparency is set.
shadegen_status decode(std::span<const std::uint8_t> file, const formats::inflater& inflate, image& out)
{
    formats::image_info info;
    if (const shadegen_status s = formats::describe_image(file, info); s != SHADEGEN_OK)
        return s;
    image decoded;
    decoded.info = info;
    decoded.pixels.resize(info.pixel_bytes());
    decoded.mask.resize(info.transparency ? info.pixel_count() : 0);
    std::vector<std::uint8_t> scratch(info.scratch);
    if (const shadegen_status s = formats::decode_image(file, info, inflate, {decoded.pixels, decoded.mask, scratch});
        s != SHADEGEN_OK)
        return s;
    // A mask without a single 0 is dropped, so an empty mask always means no pixel is transparent;
    // an already empty mask finds end() at once and clear is a no-op.
    if (std::find(decoded.mask.begin(), decoded.mask.end(), std::uint8_t{0}) == decoded.mask.end())
        decoded.mask.clear();
    out = std::move(decoded);
    return SHADEGEN_OK;
}

namespace {

// `context` is the address of an inflated_ahead's streams_ (see inflater below). A stream number
// outside them is damage. The bytes held are copied even when an error is returned, e.g. 90 held
// for 100 wanted copies 90 and gives TRUNCATED, 110 held copies 100 and gives TOO_MUCH_DATA; a
// stream's own failure status wins over either.
shadegen_status hand_over(const void* context, int stream, formats::stream_parts, std::span<std::uint8_t> out)
{
    const auto& streams = *static_cast<const std::span<const inflated_stream>*>(context);
    if (stream < 0 || static_cast<std::size_t>(stream) >= streams.size())
        return SHADEGEN_ERR_IMAGE_DAMAGED;
    const inflated_stream& s = streams[static_cast<std::size_t>(stream)];
    std::copy_n(s.bytes.begin(), std::min(s.bytes.size(), out.size()), out.begin());
    if (s.status != SHADEGEN_OK)
        return s.status;
    return s.bytes.size() < out.size()   ? SHADEGEN_ERR_IMAGE_TRUNCATED
           : s.bytes.size() > out.size() ? SHADEGEN_ERR_IMAGE_TOO_MUCH_DATA
                                         : SHADEGEN_OK;
}

}  // namespace

// Holds a pointer to the member, not a copy of the span, so the inflater is usable only while this
// object lives.
formats::inflater inflated_ahead::inflater() const { return {hand_over, &streams_}; }

// first_ has one entry more than there are cells, for the last cell's end. colours is clamped to
// 1..256, so 0 looks at entry 0 alone and 300 at all 256.
nearest_colours::nearest_colours(const eight_bit_palette& palette, int colours)
    : palette_(palette), first_(cell_count + 1)
{
    const auto n = static_cast<std::size_t>(std::clamp(colours, 1, 256));
    constexpr int span = 1 << cell_bits;
    // Squared distance from a component to the nearest and farthest of a
    // cell's range of it.
    const auto near = [](int v, int low) {
        // Distance from v to the range low..low+15; e.g. v = 40, low = 16 gives 40 - 31 = 9, so
        // 81.
        const int d = v < low ? low - v : v > low + span - 1 ? v - (low + span - 1) : 0;
        return d * d;
    };
    const auto far = [](int v, int low) {
        // Distance to the farther end of the range; for v = 40, low = 16 that is max(24, 9) = 24,
        // so 576.
        const int d = std::max(std::abs(v - low), std::abs(v - (low + span - 1)));
        return d * d;
    };
    std::vector<int> nearest(n), farthest(n);
    for (int cell = 0; cell < cell_count; ++cell) {
        // The cell number splits into red, green and blue high nibbles (cell / 256, cell / 16 %
        // 16, cell % 16), each times 16 for the range's low end, matching the layout find uses.
        const int lows[3] = {(cell / (side * side)) * span, (cell / side % side) * span, (cell % side) * span};
        int bound = std::numeric_limits<int>::max();
        for (std::size_t c = 0; c < n; ++c) {
            nearest[c] = farthest[c] = 0;
            for (int j = 0; j < 3; ++j) {
                const int v = palette.bytes[3 * c + static_cast<std::size_t>(j)];
                nearest[c] += near(v, lows[j]);
                farthest[c] += far(v, lows[j]);
            }
            bound = std::min(bound, farthest[c]);
        }
        // Any colour of the cell is at most `bound` from some entry, so an
        // entry that is farther than that from the whole cell is never the
        // nearest, nor as near as the nearest.
        first_[static_cast<std::size_t>(cell)] = static_cast<std::uint32_t>(candidates_.size());
        // Entries are kept in index order, and the entry whose farthest distance gave `bound` has
        // nearest <= bound, so each cell keeps at least one candidate.
        for (std::size_t c = 0; c < n; ++c)
            if (nearest[c] <= bound)
                candidates_.push_back(static_cast<std::uint8_t>(c));
    }
    first_[cell_count] = static_cast<std::uint32_t>(candidates_.size());
}

std::uint8_t nearest_colours::find(std::uint8_t r, std::uint8_t g, std::uint8_t b, bool& exact) const
{
    // The colour's own cell, e.g. r = 200, g = 37, b = 5 gives 12 * 256 + 2 * 16 + 0 = 3104.
    const std::size_t cell = (std::size_t{r} >> cell_bits) * side * side + (std::size_t{g} >> cell_bits) * side +
                             (std::size_t{b} >> cell_bits);
    int best_distance = std::numeric_limits<int>::max();
    std::uint8_t best = 0;
    for (std::uint32_t i = first_[cell]; i < first_[cell + 1]; ++i) {
        const std::uint8_t c = candidates_[i];
        const std::uint8_t* p = palette_.bytes.data() + 3 * std::size_t{c};
        const int dr = r - p[0], dg = g - p[1], db = b - p[2];
        const int d = dr * dr + dg * dg + db * db;
        if (d < best_distance) {  // candidates are in index order: the lowest wins ties
            best_distance = d;
            best = c;
        }
    }
    // Since no cell's list is empty, best_distance is always set here; 0 means an entry equals the
    // colour.
    exact = best_distance == 0;
    return best;
}

mapping map_colours(std::span<const std::uint8_t> rgba, const nearest_colours& nearest, std::span<std::uint8_t> indices,
                    std::span<std::uint8_t> mask)
{
    // Art repeats its colours: the last answers are kept, by colour.
    constexpr std::size_t remembered = 1 << 16;
    // 0xFFFFFFFF is above any 24-bit key, so an unused slot never matches. A colliding colour just
    // overwrites the slot, which costs only a repeated find.
    std::vector<std::uint32_t> keys(remembered, 0xFFFFFFFF);
    std::vector<std::uint8_t> answers(remembered), exactness(remembered);
    mapping m;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::uint8_t* p = rgba.data() + 4 * i;
        if (p[3] == 0) {
            indices[i] = 0;
            mask[i] = 0;
            ++m.transparent;
            continue;
        }
        mask[i] = 255;
        const std::uint32_t key = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        // Folds the high bits into the low 16; e.g. 0x123456 ^ 0x123 = 0x123575, slot 0x3575.
        const std::size_t slot = (key ^ key >> 12) & (remembered - 1);
        if (keys[slot] != key) {
            bool exact = false;
            answers[slot] = nearest.find(p[0], p[1], p[2], exact);
            exactness[slot] = exact ? 1 : 0;
            keys[slot] = key;
        }
        indices[i] = answers[slot];
        // Counted for each pixel, so a missing colour used 10 times adds 10.
        m.inexact += exactness[slot] == 0 ? 1 : 0;
    }
    return m;
}

swatches swatch_colours(std::span<const std::uint8_t> rgba)
{
    swatches s;
    // 2^24 bits in 262,144 words, one bit for each 24-bit colour.
    std::vector<std::uint64_t> seen((std::size_t{1} << 24) / 64, 0);
    // Stops at the last whole pixel; 1 to 3 trailing bytes are ignored.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i + 3] == 0)
            continue;
        const std::uint32_t key = std::uint32_t{rgba[i]} << 16 | std::uint32_t{rgba[i + 1]} << 8 | rgba[i + 2];
        std::uint64_t& word = seen[key / 64];
        const std::uint64_t bit = std::uint64_t{1} << (key % 64);
        if ((word & bit) != 0)
            continue;
        word |= bit;
        // Only the first colour_count colours are copied, but count goes on growing, so it can
        // exceed what the palette holds.
        if (s.count < colour_count)
            std::copy_n(rgba.data() + i, 3, s.palette.bytes.data() + 3 * s.count);
        ++s.count;
    }
    return s;
}

}  // namespace shadegen::art
