/*
 * Draws the preview as a grid of palette indices: the shade table with a column ruler and a row
 * scale, a wider close-up of the columns around the centre, and, when a source image is given,
 * copies of it looked up through the table at several offsets. draw_picture first works out every
 * position: row height, label spacing, copy placement and total size. It stores them in the
 * returned picture, whose column_x and close_up_column_x find cells again. Only then does it
 * paint, through fill, which clips to the image, and clear, which marks pixels transparent.
 */
#include "view/picture.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace shadegen::view {

indexed_image::indexed_image(int w, int h, std::uint8_t background)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), background)
{
}

void indexed_image::fill(int x, int y, int w, int h, std::uint8_t colour)
{
    // Rectangles are clipped to the image, so callers may draw partly or wholly outside it; a
    // width or height of zero or less draws nothing.
    for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
        for (int col = std::max(x, 0); col < std::min(x + w, width); ++col)
            pixels[index(col, row)] = colour;
}

void indexed_image::clear(int x, int y, int w, int h)
{
    // The alpha plane is created, all opaque, only on the first clear, so an image that never
    // clears keeps it empty and is encoded without transparency.
    if (alpha.empty())
        alpha.assign(pixels.size(), 255);
    for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
        for (int col = std::max(x, 0); col < std::min(x + w, width); ++col)
            alpha[index(col, row)] = 0;
}

namespace {

constexpr int margin = 8;
constexpr int gap = 2;  // beside the centre column
constexpr int text_scale = 2;
constexpr int glyph_width = 4 * text_scale;  // 3 columns and a space
constexpr int text_height = 5 * text_scale;

// 3 x 5 glyphs for the labels, row by row.
struct glyph {
    char c;
    std::string_view rows;
};
constexpr glyph font[] = {
    {'0', "###"
          "#.#"
          "#.#"
          "#.#"
          "###"},
    {'1', ".#."
          "##."
          ".#."
          ".#."
          "###"},
    {'2', "###"
          "..#"
          "###"
          "#.."
          "###"},
    {'3', "###"
          "..#"
          ".##"
          "..#"
          "###"},
    {'4', "#.#"
          "#.#"
          "###"
          "..#"
          "..#"},
    {'5', "###"
          "#.."
          "###"
          "..#"
          "###"},
    {'6', "###"
          "#.."
          "###"
          "#.#"
          "###"},
    {'7', "###"
          "..#"
          ".#."
          ".#."
          ".#."},
    {'8', "###"
          "#.#"
          "###"
          "#.#"
          "###"},
    {'9', "###"
          "#.#"
          "###"
          "..#"
          "###"},
    {'+', "..."
          ".#."
          "###"
          ".#."
          "..."},
    {'-', "..."
          "..."
          "###"
          "..."
          "..."},
    {'A', ".#."
          "#.#"
          "###"
          "#.#"
          "#.#"},
    {'D', "##."
          "#.#"
          "#.#"
          "#.#"
          "##."},
    {'E', "###"
          "#.."
          "##."
          "#.."
          "###"},
    {'G', ".##"
          "#.."
          "#.#"
          "#.#"
          ".##"},
    {'H', "#.#"
          "#.#"
          "###"
          "#.#"
          "#.#"},
    {'I', "###"
          ".#."
          ".#."
          ".#."
          "###"},
    {'K', "#.#"
          "#.#"
          "##."
          "#.#"
          "#.#"},
    {'L', "#.."
          "#.."
          "#.."
          "#.."
          "###"},
    {'R', "##."
          "#.#"
          "##."
          "#.#"
          "#.#"},
    {'T', "###"
          ".#."
          ".#."
          ".#."
          ".#."},
};

// The spacing after the last glyph is not counted: "192" is 3 * 8 - 2 = 22 pixels wide.
int text_width(std::string_view text) { return static_cast<int>(text.size()) * glyph_width - text_scale; }

void draw_text(indexed_image& image, int x, int y, std::string_view text, std::uint8_t ink)
{
    for (const char c : text) {
        // A character missing from the font matches no entry and draws nothing, but x still
        // advances, leaving a blank.
        for (const glyph& g : font) {
            if (g.c != c)
                continue;
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g.rows[static_cast<std::size_t>(row * 3 + col)] == '#')
                        image.fill(x + col * text_scale, y + row * text_scale, text_scale, text_scale, ink);
        }
        x += glyph_width;
    }
}

// A number with its sign, but 0 (to_chars keeps printf out of the page's module).
std::string signed_number(int n)
{
    // Twelve chars hold a 32-bit int, whose longest text has eleven; to_chars writes the minus
    // itself, so only positives get an added sign.
    char text[12];
    const auto written = std::to_chars(text, text + sizeof text, n);
    std::string out(n > 0 ? "+" : "");
    out.append(text, written.ptr);
    return out;
}

// The entries with the least and the most luminance among the first `colours`.
std::pair<std::uint8_t, std::uint8_t> darkest_and_lightest(const eight_bit_palette& palette, int colours)
{
    const auto& p = palette.bytes;
    // Integer weights summing to 1000 rank the entries; the strict comparisons keep the earliest
    // entry on a tie, and with one colour both ends are entry 0.
    auto luminance = [&p](std::size_t i) { return 299 * p[3 * i] + 587 * p[3 * i + 1] + 114 * p[3 * i + 2]; };
    std::size_t dark = 0, light = 0;
    for (std::size_t i = 1; i < static_cast<std::size_t>(colours); ++i) {
        if (luminance(i) < luminance(dark))
            dark = i;
        if (luminance(i) > luminance(light))
            light = i;
    }
    return {static_cast<std::uint8_t>(dark), static_cast<std::uint8_t>(light)};
}

}  // namespace

std::vector<int> copy_offsets(const table_bytes& table, int rows)
{
    // Rows are clamped to 1 to 256 before ramp_reach sees them, as in draw_picture.
    const int longest = ramp_reach(table, static_cast<std::size_t>(std::clamp(rows, 1, 256)));
    std::vector<int> offsets;
    if (longest <= 3) {
        for (int s = -longest; s <= longest; ++s)
            offsets.push_back(s);
        return offsets;
    }
    // i * longest / 3 to the nearest, for i = -3 to 3: never a half.
    for (int i = -3; i <= 3; ++i) {
        const int scaled = i * longest;
        // Moving one away from zero before the truncating divide rounds to nearest, since thirds
        // leave remainders of only 0, 1 or 2: longest 5 gives -5, -3, -2, 0, 2, 3, 5.
        offsets.push_back((scaled >= 0 ? scaled + 1 : scaled - 1) / 3);
    }
    return offsets;
}

int picture::column_x(int column) const
{
    // Column 128 moves right by one gap and columns from 129 by two, opening a gap on each side of
    // it: with table_x 36 and cell 2, column 127 starts at 290, 128 at 294, 129 at 298.
    return table_x + column * cell + (column >= 128 ? gap : 0) + (column >= 129 ? gap : 0);
}

int picture::close_up_column_x(int column) const
{
    return close_up_x + (column - close_up_first) * close_up_cell_width + (column >= 128 ? gap : 0) +
           (column >= 129 ? gap : 0);
}

picture draw_picture(const eight_bit_palette& raw_palette, const table_bytes& table, const source_image* source,
                     int rows)
{
    rows = std::clamp(rows, 1, 256);
    const auto extremes = darkest_and_lightest(raw_palette, rows);
    const std::uint8_t dark = extremes.first, light = extremes.second;
    constexpr int cell = 2;
    // Rows of about 512 pixels in all, 2 to 32 pixels each; row labels
    // about 128 pixels apart, at a power of two, with a tick every quarter.
    const int row_height = std::clamp(512 / rows, 2, 32);
    int label_rows = 1;
    // Doubles to the first power of two whose rows span at least 128 pixels: rows of 2 pixels get
    // a label every 64 rows and a tick every 16; rows of 5 get a label every 32 and a tick every
    // 8.
    while (label_rows * row_height < 128)
        label_rows *= 2;
    const int tick_rows = std::max(label_rows / 4, 1);
    // Leaves room for a three-digit row label: 8 + 22 + 6 puts the table at x 36.
    const int table_x = margin + text_width("192") + 6;
    const int ruler_y = margin + text_height + 4;
    const int table_y = ruler_y + 8;
    const int table_width = 256 * cell + 2 * gap;
    const int table_bottom = table_y + rows * row_height;

    // The copies of the source image, side by side under the table.
    std::vector<shaded_copy> copies;
    int copies_right = 0, copies_bottom = table_bottom;
    // Sampling every shrink-th pixel (side / 256 rounded up) and zooming small images: 640 x 480
    // becomes 214 x 160 at zoom 1, 16 x 16 becomes 64 x 64 at zoom 4.
    if (source != nullptr) {
        const int side = std::max(source->width, source->height);
        const int shrink = (side + 255) / 256;
        const int zoom = std::clamp(128 / side, 1, 4);
        const int w = (source->width + shrink - 1) / shrink * zoom;
        const int h = (source->height + shrink - 1) / shrink * zoom;
        int x = margin;
        const int y = table_bottom + 16;
        const std::vector<int> offsets = copy_offsets(table, rows);
        // The last offset is the largest and is drawn with its sign, so its label is as wide as
        // any; each copy's slot is at least that wide, so labels never run together.
        const int label = text_width(signed_number(offsets.back()));
        for (const int offset : offsets) {
            copies.push_back({offset, x, y, shrink, zoom});
            x += std::max(w, label) + 8;
        }
        copies_right = x - 8;
        copies_bottom = y + h + 4 + text_height;
    }

    constexpr int close_up_cell_width = 6;
    const int close_up_x = table_x + table_width + 24;
    // 49 columns of 6 pixels plus both gaps make 298 pixels; the picture reaches the farther of
    // the close-up's right edge and the last copy, plus the margin.
    const int close_up_width = (close_up_last - close_up_first + 1) * close_up_cell_width + 2 * gap;
    const int width = std::max(close_up_x + close_up_width, copies_right) + margin;
    const int height = copies_bottom + margin;
    picture pic{indexed_image(width, height, dark),
                cell,
                row_height,
                table_x,
                table_y,
                close_up_x,
                close_up_cell_width,
                copies};
    indexed_image& image = pic.image;

    // Labels and rulers over the columns: a tick every 16 in the table and
    // every 4 in the close-up, column 128 marked and set off by two lines.
    draw_text(image, table_x, margin, "DARKER", light);
    draw_text(image, table_x + table_width - text_width("LIGHTER"), margin, "LIGHTER", light);
    const auto label_column = [&](int x, std::string_view label) {
        // x + 1 is the middle of a 2-pixel table cell; the close-up call adds half its wider cell,
        // less that 1, to centre on it instead.
        draw_text(image, x + 1 - text_width(label) / 2, margin, label, light);
    };
    label_column(pic.column_x(128), "0");
    label_column(pic.close_up_column_x(128) + close_up_cell_width / 2 - 1, "0");
    const std::string first_label = signed_number(close_up_first - 128),
                      last_label = signed_number(close_up_last - 128);
    draw_text(image, close_up_x, margin, first_label, light);
    draw_text(image, close_up_x + close_up_width - text_width(last_label), margin, last_label, light);
    for (int column = 0; column < 256; column += 16)
        image.fill(pic.column_x(column), ruler_y + 3, 1, 3, light);
    for (int column = close_up_first; column <= close_up_last; column += 4)
        image.fill(pic.close_up_column_x(column), ruler_y + 3, 1, 3, light);
    image.fill(pic.column_x(128), ruler_y, cell, 6, light);
    image.fill(pic.close_up_column_x(128), ruler_y, close_up_cell_width, 6, light);
    // Each line sits on the outer pixel of a gap beside column 128, leaving one background pixel
    // between it and the centre column: column_x(128) - gap is the left gap's first pixel,
    // column_x(129) - 1 the right gap's last.
    for (const int x : {pic.column_x(128) - gap, pic.column_x(129) - 1, pic.close_up_column_x(128) - gap,
                        pic.close_up_column_x(129) - 1})
        image.fill(x, table_y, 1, rows * row_height, light);

    // A scale of rows: each row is the colour of its index.
    for (int row = 0; row < rows; row += tick_rows)
        image.fill(table_x - 4, pic.row_y(row), 3, 1, light);
    for (int row = 0; row < rows; row += label_rows) {
        const std::string label = std::to_string(row);
        draw_text(image, table_x - 6 - text_width(label), pic.row_y(row), label, light);
    }

    // Each cell is filled with the index stored in it, so a cell shows the very colour the table
    // names for that row and column.
    for (int row = 0; row < rows; ++row) {
        const auto cell_of = [&](int column) {
            return table[static_cast<std::size_t>(row) * table_side + static_cast<std::size_t>(column)];
        };
        for (int column = 0; column < 256; ++column)
            image.fill(pic.column_x(column), pic.row_y(row), cell, row_height, cell_of(column));
        for (int column = close_up_first; column <= close_up_last; ++column)
            image.fill(pic.close_up_column_x(column), pic.row_y(row), close_up_cell_width, row_height, cell_of(column));
    }

    if (source != nullptr) {
        for (const shaded_copy& copy : copies) {
            // A copy reads a single table column, centre_column plus its offset, taking row p for
            // each source pixel p.
            const auto column = static_cast<std::size_t>(static_cast<int>(centre_column) + copy.offset);
            int out_y = copy.y;
            // Since the output advances by zoom for each shrink-th source row, out_y ends at y +
            // h, and the label lands 4 below the copy, inside the space copies_bottom reserved.
            for (int sy = 0; sy < source->height; sy += copy.shrink, out_y += copy.zoom) {
                int out_x = copy.x;
                for (int sx = 0; sx < source->width; sx += copy.shrink, out_x += copy.zoom) {
                    const std::size_t at = static_cast<std::size_t>(sy) * static_cast<std::size_t>(source->width) +
                                           static_cast<std::size_t>(sx);
                    // A transparent source pixel is cleared rather than filled, which creates the
                    // alpha plane and leaves the dark background index underneath.
                    if (!source->mask.empty() && source->mask[at] == 0) {
                        image.clear(out_x, out_y, copy.zoom, copy.zoom);
                        continue;
                    }
                    const std::size_t p = source->pixels[at];
                    image.fill(out_x, out_y, copy.zoom, copy.zoom, table[p * table_side + column]);
                }
            }
            const std::string label = signed_number(copy.offset);
            draw_text(image, copy.x, out_y + 4, label, light);
        }
    }
    return pic;
}

}  // namespace shadegen::view
