/*
 * Test helpers that build working palettes from listed, explicit or seeded random components,
 * convert them to the 8-bit file form, copy bytes to and from files, and manage the directories a
 * test works in. Every palette builder ends in six_bit_palette, so a component above 63 throws
 * rather than producing a palette. scratch_dir and working_dir are scoped: construction creates or
 * enters a directory, and destruction removes or leaves it while ignoring errors, so destruction
 * never throws.
 */
#include "fixtures.hpp"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

namespace shadegen::testing {

working_palette six_bit_palette(const std::array<std::uint8_t, palette_size>& values)
{
    working_palette p;
    // from_six_bit reports a rejection by its result rather than by throwing, so that rejection
    // becomes invalid_argument here.
    if (!working_palette::from_six_bit(values, p))
        throw std::invalid_argument("a working palette's components are 0..63");
    return p;
}

working_palette make_palette(const std::vector<rgb>& entries, rgb fill)
{
    std::array<std::uint8_t, palette_size> values{};
    for (std::size_t i = 0; i < colour_count; ++i) {
        // Entries past colour_count are ignored and missing ones take fill; colour i fills
        // components 3i..3i+2, so entry 2 lands at values[6..8].
        const rgb c = i < entries.size() ? entries[i] : fill;
        values[3 * i] = c.r;
        values[3 * i + 1] = c.g;
        values[3 * i + 2] = c.b;
    }
    return six_bit_palette(values);
}

working_palette random_palette(std::uint32_t seed, unsigned max_value)
{
    std::mt19937 rng(seed);
    // The same seed always yields the same palette; a max_value above 63 makes six_bit_palette
    // throw.
    std::uniform_int_distribution<unsigned> component(0, max_value);
    std::array<std::uint8_t, palette_size> values{};
    for (auto& v : values)
        v = static_cast<std::uint8_t>(component(rng));
    return six_bit_palette(values);
}

eight_bit_palette random_eight_bit_palette(std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<unsigned> component(0, 255);
    eight_bit_palette p;
    for (auto& v : p.bytes)
        v = static_cast<std::uint8_t>(component(rng));
    return p;
}

eight_bit_palette to_eight_bit_palette(const working_palette& palette)
{
    eight_bit_palette raw;
    for (std::size_t i = 0; i < palette_size; ++i)
        raw.bytes[i] = static_cast<std::uint8_t>(palette[i] << 2);
    return raw;
}

std::string utf8_of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

scratch_dir::scratch_dir()
{
    std::random_device entropy;
    // create_directory returns false when the name already exists, so a collision just draws
    // another number; the constructor throws after 100 failures.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() / ("shadegen-test-" + std::to_string(entropy()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch directory");
}

scratch_dir::~scratch_dir()
{
    std::error_code ignored;
    // Owner permissions are restored first so that remove_all can enter directories a test made
    // unreadable or unwritable.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> scratch_dir::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // Sorted because directory iteration order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

working_dir::working_dir(const std::filesystem::path& dir) : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

working_dir::~working_dir()
{
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

std::string with_newlines(std::string text)
{
    if (!on_windows)
        return text;
    std::string out;
    for (const char c : text) {
        // On Windows "a\nb" becomes "a\r\nb"; elsewhere the text is returned unchanged.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

}  // namespace shadegen::testing
