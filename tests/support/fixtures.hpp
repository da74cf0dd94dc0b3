#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "palette/palette.hpp"

namespace shadegen::testing {

// The system the tests run on, for the few that check what only one has.
#ifdef _WIN32
constexpr bool on_windows = true;
#else
constexpr bool on_windows = false;
#endif

// `text` with each "\n" as the programs end a line on standard output:
// CR LF on Windows, as its text-mode output did.
std::string with_newlines(std::string text);

struct rgb {
    std::uint8_t r, g, b;
};

// A working palette (components 0..63) whose first entries are `entries`
// and the rest `fill`.
working_palette make_palette(const std::vector<rgb>& entries, rgb fill = {0, 0, 0});

// A working palette of the 6-bit values given; each must be 0..63.
working_palette six_bit_palette(const std::array<std::uint8_t, palette_size>& values);

// Every component drawn uniformly from 0..max_value (at most 63),
// repeatably from `seed`.
working_palette random_palette(std::uint32_t seed, unsigned max_value = 63);

// A file palette, every byte drawn uniformly, repeatably from `seed`.
eight_bit_palette random_eight_bit_palette(std::uint32_t seed);

// 6-bit working values to the 8-bit file values they come from (v << 2).
eight_bit_palette to_eight_bit_palette(const working_palette& palette);

// A path as the programs and the file layer take it: UTF-8.
std::string utf8_of(const std::filesystem::path& path);

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A fresh directory, removed with everything in it at the end of the test.
class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The names of the directory's entries, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

// Runs the current test from inside `dir`, going back on destruction.
class working_dir {
public:
    explicit working_dir(const std::filesystem::path& dir);
    ~working_dir();
    working_dir(const working_dir&) = delete;
    working_dir& operator=(const working_dir&) = delete;

private:
    std::filesystem::path previous_;
};

// A named pipe at `path` that a thread of its own fills with `data` and
// closes, joined on destruction. POSIX only.
class fifo_feeder {
public:
    fifo_feeder(const std::filesystem::path& path, std::vector<std::uint8_t> data);
    ~fifo_feeder();
    fifo_feeder(const fifo_feeder&) = delete;
    fifo_feeder& operator=(const fifo_feeder&) = delete;

private:
    std::thread writer_;
};

// How a program is run. Only cwd and stdin_data have a meaning on Windows.
struct run_options {
    std::filesystem::path cwd;
    std::optional<std::string> stdin_data;  // fed through a pipe
    std::optional<long> file_size_limit;    // bytes, RLIMIT_FSIZE in the child
    bool ignore_sigxfsz = false;
    unsigned umask = 022;
    bool remove_cwd = false;            // the child's working directory is gone before exec
    std::filesystem::path stdout_file;  // standard output goes here (/dev/full, say), not to `out`
    bool stdout_reader_gone = false;    // standard output is a pipe nobody reads
    std::optional<long> memory_limit;   // bytes of address space, RLIMIT_AS in the child
};

struct run_result {
    std::string out;  // standard output
    std::string err;  // standard error
    int status = -1;  // exit status, or minus the signal that ended the process
};

// Runs `program` with exactly `argv` (argv[0] included; may be empty).
run_result run_program(const std::string& program, const std::vector<std::string>& argv, const run_options& options);

}  // namespace shadegen::testing
