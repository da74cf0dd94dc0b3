// The palette doctor over real palettes: how many of their steps are hue
// jumps, how many shadegen_mend_n's colours remove, and at what cost in
// colours and time. The palettes are in palettes.tsv beside this file, one
// a line: where it came from, a tab, and its colours as RRGGBB hex, run
// together. `--gather` makes such a file from images (PNG, GIF, BMP, PCX,
// Aseprite), palette files (.gpl, .pal, .act, .ase, .hex, and .lmp lumps,
// every palette of one) and the PLAYPAL lumps of .wad files, distinct
// palettes of 2 to 256 colours only: files of other names are not taken as
// palettes by their sizes or lines. bench/gather_palettes.sh makes
// palettes.tsv so, from Debian's packages.
//
//   doctor_bench [CORPUS.tsv]
//   doctor_bench --gather OUT.tsv FILE_OR_DIRECTORY...
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "shadegen.h"

namespace {

struct palette {
    std::string source;
    std::vector<std::uint8_t> rgb;  // 3 bytes a colour
};

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string hex_of(const std::vector<std::uint8_t>& rgb)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t v : rgb) {
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | static_cast<std::uint32_t>(b[at + 1]) << 8 | static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A WAD's PLAYPAL lump: its directory (u32 count and offset at 4), each
// entry u32 offset, u32 size, 8 bytes of name. Empty if it has none.
std::vector<std::uint8_t> playpal(const std::vector<std::uint8_t>& wad)
{
    if (wad.size() < 12)
        return {};
    const std::size_t count = le32(wad, 4), directory = le32(wad, 8);
    for (std::size_t i = 0; i < count && directory + 16 * i + 16 <= wad.size(); ++i) {
        const std::size_t entry = directory + 16 * i, at = le32(wad, entry), size = le32(wad, entry + 4);
        if (std::string(reinterpret_cast<const char*>(&wad[entry + 8]), 7) == "PLAYPAL" && at + size <= wad.size())
            return {wad.begin() + static_cast<std::ptrdiff_t>(at),
                    wad.begin() + static_cast<std::ptrdiff_t>(at + size)};
    }
    return {};
}

int gather(const char* out_path, int count, char** paths)
{
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < count; ++i) {
        const std::filesystem::path p = paths[i];
        if (std::filesystem::is_directory(p)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(p))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(p);
        }
    }
    std::sort(files.begin(), files.end());
    std::set<std::string> seen;
    std::ofstream out(out_path);
    int kept = 0;
    for (const auto& path : files) {
        std::vector<std::uint8_t> bytes = read_bytes(path);
        if (path.extension() == ".wad")
            bytes = playpal(bytes);
        shadegen_palette_file_info info;
        if (bytes.size() > SHADEGEN_MAX_FILE_SIZE ||
            shadegen_palette_file_describe(bytes.data(), bytes.size(), &info) != SHADEGEN_OK ||
            info.status != SHADEGEN_OK)
            continue;
        std::string extension = path.extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const bool image = info.format == SHADEGEN_PALETTE_PNG || info.format == SHADEGEN_PALETTE_GIF ||
                           info.format == SHADEGEN_PALETTE_BMP || info.format == SHADEGEN_PALETTE_PCX ||
                           info.format == SHADEGEN_PALETTE_ASEPRITE;
        const bool palette_file = extension == ".gpl" || extension == ".pal" || extension == ".act" ||
                                  extension == ".ase" || extension == ".hex" || extension == ".lmp" ||
                                  extension == ".wad";
        if (!image && !palette_file)
            continue;
        for (int k = 0; k < info.palettes; ++k) {
            shadegen_palette_file p;
            if (shadegen_palette_file_read_nth(bytes.data(), bytes.size(), k, &p) != SHADEGEN_OK || p.colours < 2)
                continue;
            std::vector<std::uint8_t> rgb(p.palette, p.palette + 3 * p.colours);
            if (info.six_bit)
                for (std::uint8_t& v : rgb)
                    v = static_cast<std::uint8_t>(v << 2 | v >> 4);
            const std::string hex = hex_of(rgb);
            if (!seen.insert(hex).second)
                continue;
            std::string source = path.generic_string();
            if (info.palettes > 1)
                source.append(1, '#').append(std::to_string(k + 1));
            out << source << '\t' << hex << '\n';
            ++kept;
        }
    }
    std::printf("%d distinct palettes from %zu files\n", kept, files.size());
    return out ? 0 : 1;
}

std::vector<palette> corpus(const char* path)
{
    std::vector<palette> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || line[0] == '#')
            continue;
        palette p{line.substr(0, tab), {}};
        for (std::size_t i = tab + 1; i + 1 < line.size(); i += 2)
            p.rgb.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
        out.push_back(p);
    }
    return out;
}

int jumps_of(const std::uint8_t* palette, int colours)
{
    std::uint8_t lighter[256], darker[256];
    shadegen_hue_jumps_n(palette, colours, 8, lighter, darker);
    int n = 0;
    for (int c = 0; c < colours; ++c)
        n += lighter[c] + darker[c];
    return n;
}

int measure(const char* path, bool show)
{
    const std::vector<palette> palettes = corpus(path);
    int with_jumps = 0, jumps = 0, left = 0, added = 0, full = 0, room_jumps = 0, room_left = 0;
    double seconds = 0, slowest = 0;
    for (const palette& p : palettes) {
        std::uint8_t given[768] = {}, mended[768];
        const int colours = static_cast<int>(p.rgb.size() / 3);
        std::copy(p.rgb.begin(), p.rgb.end(), given);
        const int before = jumps_of(given, colours);
        int count = 0;
        const auto start = std::chrono::steady_clock::now();
        shadegen_mend_n(given, colours, 8, mended, &count);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += took;
        slowest = std::max(slowest, took);
        const int after = jumps_of(mended, count);
        with_jumps += before > 0 ? 1 : 0;
        jumps += before;
        left += after;
        added += count - colours;
        full += before > 0 && colours == 256 ? 1 : 0;
        if (colours < 256) {
            room_jumps += before;
            room_left += after;
        }
        if (show && after > 0 && colours < 256)
            std::printf("%s: %d colours, %d jumps, %d left, %d added\n", p.source.c_str(), colours, before, after,
                        count - colours);
    }
    const int removed = jumps - left;
    std::printf("%zu palettes, %d with hue jumps (%d of them of 256 colours, with no room to mend)\n", palettes.size(),
                with_jumps, full);
    std::printf("%d hue jumps; after mending, %d: %.1f%% removed\n", jumps, left, jumps ? 100.0 * removed / jumps : 0);
    std::printf("%d colours added: %.2f a jump removed\n", added, removed ? static_cast<double>(added) / removed : 0);
    std::printf("of palettes with room for colours: %d hue jumps, %d left: %.1f%% removed\n", room_jumps, room_left,
                room_jumps ? 100.0 * (room_jumps - room_left) / room_jumps : 0);
    std::printf("mending took %.1f ms a palette on average, %.1f ms at most\n",
                palettes.empty() ? 0 : 1000 * seconds / static_cast<double>(palettes.size()), 1000 * slowest);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::string(argv[1]) == "--gather")
        return gather(argv[2], argc - 3, argv + 3);
    // --show lists the palettes with jumps left after mending.
    const bool show = argc >= 2 && std::string(argv[argc - 1]) == "--show";
    const int paths = argc - 1 - (show ? 1 : 0);
    return measure(paths == 1 ? argv[1] : SHADEGEN_BENCH_CORPUS, show);
}
