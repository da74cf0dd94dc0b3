// Palettes kept as text. UTF-8, a byte-order mark dropped; lines end in LF,
// CR LF or CR; spaces and tabs around a line are ignored, and blank lines
// anywhere are skipped.
//
//   GIMP        GIMP Palette              JASC-PAL     JASC-PAL
//               Name: Sunset                           0100
//               Columns: 8                             16
//               # a comment                            255 128 0
//               255 128 0	Orange                     12 34 56 255   (alpha, dropped)
//               (or the colour lines alone, without the header)
//
//   Paint.NET   ; paint.net Palette File  hex list     16              (the count: optional)
//               ; comments                             #FF8000
//               FFFF8000  (AARRGGBB, alpha dropped)    0x0C2238
//                                                      ffffff
//                                                      #FF8000FF       (RRGGBBAA, alpha dropped)
//
// A file is one of these by its first line (GIMP Palette, JASC-PAL) or by
// its first colour line, skipping comments; then every colour line must be
// one, or the reading says which is not (SHADEGEN_ERR_PALETTE_ENTRY).
#include <cstring>
#include <string_view>

#include "formats/reading.hpp"

namespace shadegen::formats {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && is_space(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && is_space(line.back()))
        line.remove_suffix(1);
    return line;
}

// string_view's own starts_with goes through substr, which may throw, and
// so needs the C++ runtime where it is not inlined away.
bool begins(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The file's lines, trimmed, blank ones skipped.
class lines {
public:
    explicit lines(std::span<const std::uint8_t> file) : text_(reinterpret_cast<const char*>(file.data()), file.size())
    {
        if (begins(text_, "\xEF\xBB\xBF"))
            text_.remove_prefix(3);
        if (!text_.empty() && text_.back() == '\x1A')  // a DOS editor's end of file
            text_.remove_suffix(1);
    }

    bool next(std::string_view& line)
    {
        while (!text_.empty()) {
            const std::size_t end = text_.find_first_of("\r\n");
            const std::size_t length = end == std::string_view::npos ? text_.size() : end;
            line = trimmed(std::string_view(text_.data(), length));
            if (end == std::string_view::npos) {
                text_ = {};
            } else {
                const bool crlf = text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n';
                text_.remove_prefix(end + (crlf ? 2 : 1));
            }
            if (!line.empty())
                return true;
        }
        return false;
    }

private:
    std::string_view text_;
};

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// `digits` hex digits, all of `text`, as bytes.
bool hex_bytes(std::string_view text, std::size_t digits, std::uint8_t* out)
{
    if (text.size() != digits)
        return false;
    for (std::size_t j = 0; j < digits / 2; ++j) {
        const int high = hex_digit(text[2 * j]), low = hex_digit(text[2 * j + 1]);
        if (high < 0 || low < 0)
            return false;
        out[j] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

// "RRGGBB", "#RRGGBB", "0xRRGGBB", or "#RRGGBBAA", its alpha dropped.
bool hex_colour(std::string_view line, std::uint8_t* rgb)
{
    if (begins(line, "#")) {
        line.remove_prefix(1);
        std::uint8_t rgba[4];
        if (hex_bytes(line, 8, rgba)) {
            std::memcpy(rgb, rgba, 3);
            return true;
        }
    } else if (begins(line, "0x") || begins(line, "0X")) {
        line.remove_prefix(2);
    }
    return hex_bytes(line, 6, rgb);
}

// "AARRGGBB", alpha dropped.
bool paint_net_colour(std::string_view line, std::uint8_t* rgb)
{
    std::uint8_t argb[4];
    if (!hex_bytes(line, 8, argb))
        return false;
    std::memcpy(rgb, argb + 1, 3);
    return true;
}

// A whole line of decimal digits: a count. Large counts stop growing, so
// that they cannot overflow, and stay larger than any palette.
bool count_line(std::string_view line, int& count)
{
    if (line.empty() || line.size() > 9)
        return false;
    count = 0;
    for (const char c : line) {
        if (c < '0' || c > '9')
            return false;
        count = count * 10 + (c - '0');
    }
    return true;
}

// A hex list's count: fewer digits than a colour has, so never one.
bool short_count_line(std::string_view line, int& count) { return line.size() < 6 && count_line(line, count); }

// A decimal number 0 to 255 at the start of `line`, after any spaces, and
// followed by a space or the end.
bool take_component(std::string_view& line, std::uint8_t& value)
{
    while (!line.empty() && is_space(line.front()))
        line.remove_prefix(1);
    int v = 0, digits = 0;
    while (!line.empty() && line.front() >= '0' && line.front() <= '9' && digits < 4) {
        v = v * 10 + (line.front() - '0');
        ++digits;
        line.remove_prefix(1);
    }
    if (digits == 0 || v > 255 || (!line.empty() && !is_space(line.front())))
        return false;
    value = static_cast<std::uint8_t>(v);
    return true;
}

// "R G B" and then, as `rest` allows, nothing, a name, or one more number.
enum class after_colour { nothing, name, alpha };

bool decimal_colour(std::string_view line, std::uint8_t* rgb, after_colour rest)
{
    for (int j = 0; j < 3; ++j)
        if (!take_component(line, rgb[j]))
            return false;
    line = trimmed(line);
    std::uint8_t alpha = 0;
    switch (rest) {
    case after_colour::nothing: return line.empty();
    case after_colour::name: return true;
    case after_colour::alpha: return line.empty() || (take_component(line, alpha) && trimmed(line).empty());
    }
    return false;
}

// Comments, by the character they start with: ";" in Paint.NET files, "#"
// (not followed by a hex digit, which starts a colour) and "//" elsewhere.
bool semicolon_comment(std::string_view line) { return begins(line, ";"); }
bool hash_comment(std::string_view line)
{
    return begins(line, "//") || (begins(line, "#") && (line.size() == 1 || hex_digit(line[1]) < 0));
}

reading read_gimp(lines text, bool header)
{
    palette_builder built(SHADEGEN_PALETTE_GIMP);
    std::string_view line;
    if (header)
        text.next(line);  // "GIMP Palette"
    while (text.next(line)) {
        if (begins(line, "#") || begins(line, "Name:") || begins(line, "Columns:"))
            continue;
        std::uint8_t rgb[3];
        if (!decimal_colour(line, rgb, after_colour::name))
            return failed(SHADEGEN_ERR_PALETTE_ENTRY);
        built.add(rgb[0], rgb[1], rgb[2]);
    }
    return finish(built);
}

reading read_jasc(lines text)
{
    palette_builder built(SHADEGEN_PALETTE_JASC);
    std::string_view line;
    int count = 0;
    text.next(line);  // "JASC-PAL"
    if (!text.next(line) || !text.next(line) || !count_line(line, count))
        return failed(SHADEGEN_ERR_PALETTE_ENTRY);  // no version, or no count
    if (count == 0 || count > static_cast<int>(colour_count))
        return failed(count == 0 ? SHADEGEN_ERR_PALETTE_EMPTY : SHADEGEN_ERR_TOO_MANY_COLOURS, count);
    while (text.next(line)) {
        std::uint8_t rgb[3];
        if (built.count() == count || !decimal_colour(line, rgb, after_colour::alpha))
            return failed(SHADEGEN_ERR_PALETTE_ENTRY, count);  // malformed, or more lines than its count
        built.add(rgb[0], rgb[1], rgb[2]);
    }
    if (built.count() != count)
        return failed(SHADEGEN_ERR_PALETTE_ENTRY, count);  // fewer lines than its count
    return finish(built);
}

reading read_paint_net(lines text)
{
    palette_builder built(SHADEGEN_PALETTE_PAINT_NET);
    std::string_view line;
    while (text.next(line)) {
        if (semicolon_comment(line))
            continue;
        std::uint8_t rgb[3];
        if (!paint_net_colour(line, rgb))
            return failed(SHADEGEN_ERR_PALETTE_ENTRY);
        built.add(rgb[0], rgb[1], rgb[2]);
    }
    return finish(built);
}

reading read_hex(lines text)
{
    palette_builder built(SHADEGEN_PALETTE_HEX);
    std::string_view line;
    int count = -1;
    bool first = true;
    while (text.next(line)) {
        if (hash_comment(line))
            continue;
        std::uint8_t rgb[3];
        if (first && short_count_line(line, count)) {
            first = false;
            continue;
        }
        first = false;
        if (!hex_colour(line, rgb))
            return failed(SHADEGEN_ERR_PALETTE_ENTRY);
        built.add(rgb[0], rgb[1], rgb[2]);
    }
    if (count >= 0 && count != built.count())
        return failed(SHADEGEN_ERR_PALETTE_ENTRY, built.count());  // a count it does not keep
    return finish(built);
}

}  // namespace

namespace {

// How many continuation bytes follow a UTF-8 lead byte, and the range the
// first of them must lie in (which rules out overlong forms, surrogates
// and code points past U+10FFFF); 0 continuation bytes for no lead byte.
struct utf8_lead {
    int follow = 0;
    std::uint8_t low = 0x80, high = 0xBF;
};

utf8_lead lead_of(std::uint8_t b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {1};
    if (b >= 0xE0 && b <= 0xEF)
        return {2, static_cast<std::uint8_t>(b == 0xE0 ? 0xA0 : 0x80),
                static_cast<std::uint8_t>(b == 0xED ? 0x9F : 0xBF)};
    if (b >= 0xF0 && b <= 0xF4)
        return {3, static_cast<std::uint8_t>(b == 0xF0 ? 0x90 : 0x80),
                static_cast<std::uint8_t>(b == 0xF4 ? 0x8F : 0xBF)};
    return {};
}

}  // namespace

// Text has no control characters but tabs and line ends (and a DOS end of
// file mark at the very end), and either has a line end or is UTF-8: names
// in other encodings are text on lines of their own, but a palette of
// bright colours, bytes of 0x80 and up with no line end, is no text.
bool is_text(std::span<const std::uint8_t> file)
{
    const std::size_t end = !file.empty() && file.back() == 0x1A ? file.size() - 1 : file.size();
    bool line_end = false, utf8 = true;
    for (std::size_t i = 0; i < end; ++i) {
        const std::uint8_t b = file[i];
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F)
            return false;
        line_end = line_end || b == '\n' || b == '\r';
        if (b < 0x80 || !utf8)
            continue;
        const utf8_lead lead = lead_of(b);
        utf8 = lead.follow > 0 && i + static_cast<std::size_t>(lead.follow) < end && file[i + 1] >= lead.low &&
               file[i + 1] <= lead.high;
        for (int k = 2; utf8 && k <= lead.follow; ++k)
            utf8 = file[i + static_cast<std::size_t>(k)] >= 0x80 && file[i + static_cast<std::size_t>(k)] <= 0xBF;
        if (utf8)
            i += static_cast<std::size_t>(lead.follow);
    }
    return line_end || utf8;
}

bool text_format(std::span<const std::uint8_t> file, shadegen_palette_format& format)
{
    lines text(file);
    std::string_view line;
    if (!text.next(line))
        return false;
    if (line == "GIMP Palette" || line == "JASC-PAL") {
        format = line == "JASC-PAL" ? SHADEGEN_PALETTE_JASC : SHADEGEN_PALETTE_GIMP;
        return true;
    }
    // The first colour line, after any comments.
    bool semicolons = false;
    do {
        semicolons = semicolons || semicolon_comment(line);
    } while ((semicolon_comment(line) || hash_comment(line)) && text.next(line));
    std::uint8_t rgb[3];
    int count = 0;
    std::string_view next;
    if (semicolons || paint_net_colour(line, rgb))
        format = SHADEGEN_PALETTE_PAINT_NET;
    else if (hex_colour(line, rgb) || (short_count_line(line, count) && text.next(next) && hex_colour(next, rgb)))
        format = SHADEGEN_PALETTE_HEX;
    else if (decimal_colour(line, rgb, after_colour::name))
        format = SHADEGEN_PALETTE_GIMP;
    else
        return false;
    return true;
}

reading read_text(std::span<const std::uint8_t> file, shadegen_palette_format format)
{
    lines text(file);
    std::string_view first;
    text.next(first);
    switch (format) {
    case SHADEGEN_PALETTE_GIMP: return read_gimp(lines(file), first == "GIMP Palette");
    case SHADEGEN_PALETTE_JASC: return read_jasc(lines(file));
    case SHADEGEN_PALETTE_PAINT_NET: return read_paint_net(lines(file));
    default: return read_hex(lines(file));
    }
}

}  // namespace shadegen::formats
