#include "palette/palette_file.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace shadegen {
namespace {

constexpr std::size_t act_size = palette_size + 4;

// string_view's own starts_with goes through substr, which may throw, and
// so needs the C++ runtime where it is not inlined away.
bool begins(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The file's text, one line at a time, whatever ends its lines (LF, CR LF
// or CR), with a UTF-8 byte-order mark dropped.
class lines {
public:
    explicit lines(std::span<const std::uint8_t> file) : text_(reinterpret_cast<const char*>(file.data()), file.size())
    {
        if (begins(text_, "\xEF\xBB\xBF"))
            text_.remove_prefix(3);
    }

    bool next(std::string_view& line)
    {
        if (text_.empty())
            return false;
        const std::size_t end = text_.find_first_of("\r\n");
        // Not substr, which may throw, and so needs the C++ runtime.
        line = std::string_view(text_.data(), end == std::string_view::npos ? text_.size() : end);
        if (end == std::string_view::npos) {
            text_ = {};
        } else {
            const bool crlf = text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n';
            text_.remove_prefix(end + (crlf ? 2 : 1));
        }
        return true;
    }

    // The first line that is not blank, or an empty view.
    std::string_view first_line() const
    {
        lines copy = *this;
        std::string_view line;
        while (copy.next(line))
            if (!blank(line))
                return trimmed(line);
        return {};
    }

    static bool blank(std::string_view line) { return trimmed(line).empty(); }

    static std::string_view trimmed(std::string_view line)
    {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        return line;
    }

private:
    std::string_view text_;
};

bool is_space(char c) { return c == ' ' || c == '\t'; }

// A decimal number 0 to 255 at the start of `line`, after any spaces.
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

// Three components, then nothing (`name_allowed`: or a name after a space).
bool take_colour(std::string_view line, std::uint8_t* rgb, bool name_allowed)
{
    for (int j = 0; j < 3; ++j)
        if (!take_component(line, rgb[j]))
            return false;
    return name_allowed || lines::blank(line);
}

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

bool hex_colour(std::string_view line, std::uint8_t* rgb)
{
    line = lines::trimmed(line);
    if (begins(line, "#"))
        line.remove_prefix(1);
    if (line.size() != 6)
        return false;
    for (std::size_t j = 0; j < 3; ++j) {
        const int high = hex_digit(line[2 * j]), low = hex_digit(line[2 * j + 1]);
        if (high < 0 || low < 0)
            return false;
        rgb[j] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

// Adds a colour; false once there would be more than 256.
bool add(palette_file& out, const std::uint8_t* rgb)
{
    if (out.colours == static_cast<int>(colour_count))
        return false;
    std::copy(rgb, rgb + 3, out.palette.bytes.begin() + 3 * out.colours);
    ++out.colours;
    return true;
}

shadegen_status read_gimp(lines text, palette_file& out)
{
    std::string_view line;
    text.next(line);  // "GIMP Palette"
    while (text.next(line)) {
        const std::string_view t = lines::trimmed(line);
        if (t.empty() || begins(t, "#") || begins(t, "Name:") || begins(t, "Columns:"))
            continue;
        std::uint8_t rgb[3];
        if (!take_colour(t, rgb, true))
            return SHADEGEN_ERR_PALETTE_ENTRY;
        if (!add(out, rgb))
            return SHADEGEN_ERR_TOO_MANY_COLOURS;
    }
    return out.colours > 0 ? SHADEGEN_OK : SHADEGEN_ERR_PALETTE_EMPTY;
}

shadegen_status read_jasc(lines text, palette_file& out)
{
    std::string_view line;
    text.next(line);  // "JASC-PAL"
    if (!text.next(line) || lines::blank(line) || !text.next(line))
        return SHADEGEN_ERR_PALETTE_ENTRY;  // no version, or no count
    std::string_view count_text = lines::trimmed(line);
    int count = 0;
    for (const char c : count_text) {
        if (c < '0' || c > '9' || count > 100000)
            return SHADEGEN_ERR_PALETTE_ENTRY;
        count = count * 10 + (c - '0');
    }
    if (count_text.empty())
        return SHADEGEN_ERR_PALETTE_ENTRY;
    if (count > static_cast<int>(colour_count))
        return SHADEGEN_ERR_TOO_MANY_COLOURS;
    if (count == 0)
        return SHADEGEN_ERR_PALETTE_EMPTY;
    while (out.colours < count) {
        std::uint8_t rgb[3];
        if (!text.next(line) || !take_colour(line, rgb, false))
            return SHADEGEN_ERR_PALETTE_ENTRY;
        add(out, rgb);
    }
    while (text.next(line))
        if (!lines::blank(line))
            return SHADEGEN_ERR_PALETTE_ENTRY;  // more lines than it said it has colours
    return SHADEGEN_OK;
}

shadegen_status read_hex(lines text, palette_file& out)
{
    std::string_view line;
    while (text.next(line)) {
        if (lines::blank(line))
            continue;
        std::uint8_t rgb[3];
        if (!hex_colour(line, rgb))
            return SHADEGEN_ERR_PALETTE_ENTRY;
        if (!add(out, rgb))
            return SHADEGEN_ERR_TOO_MANY_COLOURS;
    }
    return out.colours > 0 ? SHADEGEN_OK : SHADEGEN_ERR_PALETTE_EMPTY;
}

}  // namespace

shadegen_status read_palette_file(std::span<const std::uint8_t> file, palette_file& out)
{
    palette_file p;
    const lines text(file);
    const std::string_view first = text.first_line();
    std::uint8_t rgb[3];
    shadegen_status s = SHADEGEN_OK;
    if (first == "GIMP Palette") {
        p.format = SHADEGEN_PALETTE_GIMP;
        s = read_gimp(text, p);
    } else if (first == "JASC-PAL") {
        p.format = SHADEGEN_PALETTE_JASC;
        s = read_jasc(text, p);
    } else if (file.size() == palette_size) {
        p.format = SHADEGEN_PALETTE_RAW;
        std::copy(file.begin(), file.end(), p.palette.bytes.begin());
        p.colours = static_cast<int>(colour_count);
    } else if (file.size() == act_size) {
        p.format = SHADEGEN_PALETTE_ACT;
        std::copy(file.begin(), file.begin() + palette_size, p.palette.bytes.begin());
        const int count = file[palette_size] << 8 | file[palette_size + 1];
        if (count == 0 || count > static_cast<int>(colour_count))
            return SHADEGEN_ERR_PALETTE_ENTRY;
        p.colours = count;
        std::fill(p.palette.bytes.begin() + 3 * count, p.palette.bytes.end(), std::uint8_t{0});
    } else if (!file.empty() && file[0] == 10 && file.size() >= 128 + palette_size) {
        p.format = SHADEGEN_PALETTE_PCX;
        trailing_palette(file, p.palette);
        p.colours = static_cast<int>(colour_count);
    } else if (hex_colour(first, rgb)) {
        p.format = SHADEGEN_PALETTE_HEX;
        s = read_hex(text, p);
    } else {
        return SHADEGEN_ERR_PALETTE_FORMAT;
    }
    if (s == SHADEGEN_OK)
        out = p;
    return s;
}

}  // namespace shadegen
