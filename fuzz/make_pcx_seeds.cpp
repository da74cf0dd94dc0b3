// Writes the PCX decoder fuzzer's seed corpus: small files of each kind the
// decoder meets, good and bad.
//
//   make_pcx_seeds DIRECTORY
#include <cstdio>
#include <fstream>
#include <string>

#include "pcx_builder.hpp"

namespace {

using shadegen::testing::pcx_image;

// Every palette byte c holds c times 5 cut to 8 bits (byte 60 holds 300 - 256 = 44), and
// patterned_image is given the size and this palette.
pcx_image image(std::uint16_t width, std::uint16_t height)
{
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t c = 0; c < palette.size(); ++c)
        palette[c] = static_cast<std::uint8_t>(c * 5);
    return shadegen::testing::patterned_image(width, height, palette);
}

// Truncates or creates the file; the stream's state after the write reports a failure to open or
// to write.
bool write(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_pcx_seeds DIRECTORY\n", stderr);
        return 1;
    }
    const std::string dir = argv[1];
    pcx_image odd = image(5, 3);
    pcx_image padded = image(6, 4);
    padded.bytes_per_line = 10;
    pcx_image crossing = image(9, 5);
    crossing.runs_cross_lines = true;
    // 0xD0 has its two top bits set, so PCX can only store it in runs, and a run counts at most
    // 63, so each 130-byte line needs 63 + 63 + 4.
    pcx_image long_runs = image(130, 3);
    std::fill(long_runs.pixels.begin(), long_runs.pixels.end(), 0xD0);
    pcx_image four_bit = image(16, 4);
    four_bit.bits_per_pixel = 4;
    pcx_image planes = image(16, 4);
    planes.bits_per_pixel = 1;
    planes.planes = 4;
    // Keeps the 128-byte header, 32 bytes of image data and the last 769 bytes (marker and
    // palette), so the data ends early for the 200 pixels the header claims.
    std::vector<std::uint8_t> cut = shadegen::testing::encode_pcx(image(20, 10));
    cut.erase(cut.begin() + 160, cut.end() - 769);

    // `&& ok` comes after each write, so one failure does not skip the writes after it.
    bool ok = write(dir + "/odd.pcx", shadegen::testing::encode_pcx(odd));
    ok = write(dir + "/padded.pcx", shadegen::testing::encode_pcx(padded)) && ok;
    ok = write(dir + "/crossing.pcx", shadegen::testing::encode_pcx(crossing)) && ok;
    ok = write(dir + "/long_runs.pcx", shadegen::testing::encode_pcx(long_runs)) && ok;
    ok = write(dir + "/four_bit.pcx", shadegen::testing::encode_pcx(four_bit)) && ok;
    ok = write(dir + "/planes.pcx", shadegen::testing::encode_pcx(planes)) && ok;
    ok = write(dir + "/cut.pcx", cut) && ok;
    if (!ok) {
        std::fprintf(stderr, "make_pcx_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
