// Both programs run as a hostile world would run them: stopped by signals
// while they flush their output, in a directory full of stale temporary
// files, with a reader that has gone away, a file size limit, a memory
// limit and a full standard output. Whatever happens, the file they replace
// is either untouched or wholly new, and the directory holds nothing new.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "fixtures.hpp"
#include "pcx_builder.hpp"

namespace shadegen::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;  // whose runtimes need far more address space than the programs
#else
constexpr bool sanitized = false;
#endif

const std::string strace = "/usr/bin/strace";
const std::vector<std::uint8_t> old_bytes = {'o', 'l', 'd'};

enum class program { shadegen, shadeview, named_replace };

struct fault_case {
    const char* name;
    program run;
    std::vector<std::string> args;
    const char* signal_at_flush;  // strace's name for a signal sent at the first fsync, or nullptr
    void (*setup)(const scratch_dir&);
    run_options options;
    int expected_status;       // or minus the signal that ended the run
    std::string expected_err;  // the whole of standard error
    bool replaced;             // the target is new; otherwise it is byte for byte the old one
    bool needs_real_address_space = false;
};

void PrintTo(const fault_case& c, std::ostream* os) { *os << c.name; }

const char* target_of(program p) { return p == program::shadeview ? "shades.png" : "shades.dat"; }

std::string binary_of(program p)
{
    switch (p) {
    case program::shadegen: return SHADEGEN_BINARY;
    case program::shadeview: return SHADEVIEW_BINARY;
    case program::named_replace: return REPLACE_PROBE_BINARY;
    }
    return "";
}

void good_files(const scratch_dir& d)
{
    write_bytes(d / "good.pcx", encode_pcx(patterned_image(8, 6, to_eight_bit_palette(random_palette(5)).bytes)));
    std::vector<std::uint8_t> table(65536);  // busy enough that its picture is well over 8 KiB
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>(i * 131 + i / 256 * 17);
    write_bytes(d / "table.dat", table);
}

void stale_temporary_files(const scratch_dir& d)
{
    good_files(d);
    for (int i = 0; i < 1000; ++i) {
        char number[4];
        std::snprintf(number, sizeof number, "%03d", i);
        write_bytes(d / (std::string(".shades.dat.tmp") + number), {});
        write_bytes(d / (std::string(".shades.png.tmp") + number), {});
    }
}

// 200 MB, sparse, with a palette at the end: not a PCX image, so the picture
// is the table alone.
void large_file(const scratch_dir& d)
{
    good_files(d);
    const int fd = ::open((d / "large.pcx").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 200L << 20), 0);
    ::close(fd);
}

run_options with(void (*change)(run_options&))
{
    run_options o;
    change(o);
    return o;
}

std::vector<fault_case> cases()
{
    const std::vector<std::string> make = {"good.pcx"};
    const std::vector<std::string> view = {"good.pcx", "table.dat"};
    const std::vector<std::string> probe = {"shades.dat"};
    const auto reader_gone = with([](run_options& o) { o.stdout_reader_gone = true; });
    const auto full_output = with([](run_options& o) { o.stdout_file = "/dev/full"; });
    return {
        {"ShadegenKilledAtFlush", program::shadegen, make, "KILL", good_files, {}, -9, "", false},
        {"ShadegenTerminatedAtFlush", program::shadegen, make, "TERM", good_files, {}, -15, "", false},
        {"ShadegenInterruptedAtFlush", program::shadegen, make, "INT", good_files, {}, -2, "", false},
        {"ShadegenHungUpAtFlush", program::shadegen, make, "HUP", good_files, {}, -1, "", false},
        {"ShadeviewKilledAtFlush", program::shadeview, view, "KILL", good_files, {}, -9, "", false},
        {"ShadeviewTerminatedAtFlush", program::shadeview, view, "TERM", good_files, {}, -15, "", false},
        // Where a file system has no unnamed files, the named temporary file
        // is removed by the signal's handler.
        {"NamedTemporaryWritten", program::named_replace, probe, nullptr, good_files, {}, 0, "", true},
        {"NamedTemporaryTerminatedAtFlush", program::named_replace, probe, "TERM", good_files, {}, -15, "", false},
        {"NamedTemporaryInterruptedAtFlush", program::named_replace, probe, "INT", good_files, {}, -2, "", false},
        {"NamedTemporaryHungUpAtFlush", program::named_replace, probe, "HUP", good_files, {}, -1, "", false},
        {"ShadegenAmongStaleTemporaryFiles", program::shadegen, make, nullptr, stale_temporary_files, {}, 0, "", true},
        {"ShadeviewAmongStaleTemporaryFiles",
         program::shadeview,
         view,
         nullptr,
         stale_temporary_files,
         {},
         0,
         "",
         true},
        {"ShadegenReaderGone", program::shadegen, make, nullptr, good_files, reader_gone, 0, "", true},
        {"ShadegenReaderGoneMissingFile",
         program::shadegen,
         {"missing.pcx"},
         nullptr,
         good_files,
         reader_gone,
         1,
         "",
         false},
        {"ShadeviewReaderGone", program::shadeview, view, nullptr, good_files, reader_gone, 1, "", false},
        {"ShadegenFullOutput", program::shadegen, make, nullptr, good_files, full_output, 0, "", true},
        {"ShadeviewFullOutput", program::shadeview, view, nullptr, good_files, full_output, 1, "", false},
        {"ShadeviewFileSizeLimit", program::shadeview, view, nullptr, good_files,
         with([](run_options& o) { o.file_size_limit = 8 * 1024; }), 1,
         "shadeview: shades.png: cannot write shades.png.\n", false},
        {"ShadeviewMemoryLimit",
         program::shadeview,
         {"large.pcx", "table.dat"},
         nullptr,
         large_file,
         with([](run_options& o) { o.memory_limit = 150L << 20; }),
         1,
         "shadeview: large.pcx: not enough memory.\n",
         false,
         true},
        {"ShadeviewLargeFileWithinMemoryLimit",
         program::shadeview,
         {"large.pcx", "table.dat"},
         nullptr,
         large_file,
         with([](run_options& o) { o.memory_limit = 250L << 20; }),
         0,
         "",
         true,
         true},
    };
}

class Faults : public ::testing::TestWithParam<fault_case> {};

TEST_P(Faults, LeaveTheOldFileOrTheNewOneAndNothingElse)
{
    const fault_case& c = GetParam();
    if (c.signal_at_flush != nullptr && ::access(strace.c_str(), X_OK) != 0)
        GTEST_SKIP() << "needs strace";
    if (c.needs_real_address_space && sanitized)
        GTEST_SKIP() << "a sanitizer's runtime needs more address space than the limit";

    scratch_dir dir;
    c.setup(dir);
    const std::string target = target_of(c.run);
    write_bytes(dir / target, old_bytes);
    const std::vector<std::string> before = dir.entries();

    std::vector<std::string> argv = {target == "shades.png" ? "shadeview" : "shadegen"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string binary = binary_of(c.run);
    if (c.signal_at_flush != nullptr) {
        argv.erase(argv.begin());
        argv.insert(argv.begin(), {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                                   std::string("inject=fsync:signal=") + c.signal_at_flush, binary});
        binary = strace;
    }
    run_options options = c.options;
    options.cwd = dir.path();
    const run_result r = run_program(binary, argv, options);

    EXPECT_EQ(r.status, c.expected_status) << r.out << r.err;
    EXPECT_EQ(r.err, c.expected_err);
    const std::vector<std::uint8_t> after = read_bytes(dir / target);
    if (c.replaced) {
        EXPECT_NE(after, old_bytes);
        EXPECT_GT(after.size(), 1000u);
    } else {
        EXPECT_EQ(after, old_bytes) << target << " changed";
    }
    EXPECT_EQ(dir.entries(), before) << "the directory holds something new, or lost something";
}

INSTANTIATE_TEST_SUITE_P(Cases, Faults, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shadegen::testing
