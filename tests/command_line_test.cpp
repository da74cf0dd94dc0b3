// The shadegen program as a user meets it: lines on standard output, exit
// status and what happens to shades.dat.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "fixtures.hpp"
#include "pcx_builder.hpp"
#include "shading/reference.hpp"

namespace shadegen::testing {
namespace {

// Both lines open every run's output, so each case lists only what the program prints after them.
const std::string banner = "pcx 8bit colour shading-table generator.\nby delvo/tusim\n";
// Placed as shades.dat before each run; finding these seven bytes afterwards shows the program
// left an earlier table alone.
const std::vector<std::uint8_t> earlier_table = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
// The one palette behind both good_pcx and expected_table, so a good run's table can be compared
// with the reference built from the same colours.
const working_palette colours = random_palette(2024);

std::vector<std::uint8_t> good_pcx() { return encode_pcx(patterned_image(7, 5, to_eight_bit_palette(colours).bytes)); }

std::vector<std::uint8_t> expected_table()
{
    // The reference fills a tables struct in place; only its shade_table part is what shades.dat
    // should hold.
    const auto t = std::make_unique<reference::tables>();
    reference::generate(colours, *t);
    return {t->shade_table.begin(), t->shade_table.end()};
}

std::string as_string(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// What a case checks in shades.dat afterwards: the earlier bytes, the reference table, or nothing
// when the working directory is gone.
enum class afterwards { earlier_file_kept, new_table, not_checked };

struct cli_case {
    const char* name;
    std::vector<std::string> argv;
    std::string expected_out;  // after the banner
    int expected_status;
    afterwards shades;
    // Called after the earlier shades.dat is written and before the run, to add the files the case
    // reads; null adds none.
    void (*setup)(const scratch_dir&) = nullptr;
    std::optional<std::vector<std::uint8_t>> fifo_data = {};  // written into "pipe.pcx"
    // The test always sets cwd itself, so a case fills in only the other fields.
    run_options options = {};
    // Skipped on Windows, as are cases that use pipes, /dev/stdin, a size limit, a removed
    // directory or an empty argv.
    bool posix_only = false;
};

void make_folder(const scratch_dir& d) { std::filesystem::create_directory(d / "folder"); }
// 767 bytes is one short of a 256-colour palette's 768, so reading the palette must fail.
void make_short(const scratch_dir& d) { write_bytes(d / "short.pcx", std::vector<std::uint8_t>(767, 0xFC)); }
void make_good(const scratch_dir& d) { write_bytes(d / "good.pcx", good_pcx()); }

run_options piped_in(const std::vector<std::uint8_t>& data)
{
    run_options o;
    o.stdin_data = as_string(data);
    return o;
}

// Both variants expect 'cannot write shades.dat.' with status 1 and the earlier file kept, whether
// SIGXFSZ is ignored or left at its default action.
run_options size_limited(bool ignore_sigxfsz)
{
    run_options o;
    o.file_size_limit = 4096;
    o.ignore_sigxfsz = ignore_sigxfsz;
    return o;
}

std::vector<cli_case> cases()
{
    const std::string usage = "syntax: shadegen pcxfile\n";
    const std::string failed_write = "calculating...\ncannot write shades.dat.\n";
    // The usage line names the program by argv[0]'s last part after / or \, with only ASCII
    // capitals lowered: C:\TOOLS\TABGEN.EXE gives tabgen.exe, /opt/Tools/ShadeGen gives shadegen,
    // and an empty argv leaves the name empty.
    return {
        {"NoArgument", {"shadegen"}, usage, 1, afterwards::earlier_file_kept, make_good},
        {"TwoArguments", {"shadegen", "good.pcx", "good.pcx"}, usage, 1, afterwards::earlier_file_kept, make_good},
        {"DosInvocationName",
         {"C:\\TOOLS\\TABGEN.EXE"},
         "syntax: tabgen.exe pcxfile\n",
         1,
         afterwards::earlier_file_kept},
        {"HostInvocationName", {"/opt/Tools/ShadeGen"}, usage, 1, afterwards::earlier_file_kept},
        {"OnlyCapitalsLowered",
         {"x/Y\\Mixed_9-\xC4Z.EXE"},  // a byte above 127, which only POSIX arguments can hold alone
         "syntax: mixed_9-\xC4z.exe pcxfile\n",
         1,
         afterwards::earlier_file_kept,
         nullptr,
         {},
         {},
         true},
        {"NonAsciiLettersKept",
         {"x/Y\\\u00C4RGER_9-\u00DF.EXE"},
         "syntax: \u00C4rger_9-\u00DF.exe pcxfile\n",
         1,
         afterwards::earlier_file_kept},
        {"NoInvocationName", {}, "syntax:  pcxfile\n", 1, afterwards::earlier_file_kept},
        {"MissingFile", {"shadegen", "missing.pcx"}, "file not found.\n", 1, afterwards::earlier_file_kept},
        {"Directory", {"shadegen", "folder"}, "file not found.\n", 1, afterwards::earlier_file_kept, make_folder},
        {"ShortFile",
         {"shadegen", "short.pcx"},
         "cannot read palette.\n",
         1,
         afterwards::earlier_file_kept,
         make_short},
        {"GoodFile", {"shadegen", "good.pcx"}, "calculating...\n", 0, afterwards::new_table, make_good},
        {"NamedPipe", {"shadegen", "pipe.pcx"}, "calculating...\n", 0, afterwards::new_table, nullptr, good_pcx()},
        {"ShortNamedPipe",
         {"shadegen", "pipe.pcx"},
         "cannot read palette.\n",
         1,
         afterwards::earlier_file_kept,
         nullptr,
         std::vector<std::uint8_t>(700, 1)},
        {"StandardInputPipe",
         {"shadegen", "/dev/stdin"},
         "calculating...\n",
         0,
         afterwards::new_table,
         nullptr,
         {},
         piped_in(good_pcx())},
        {"FileSizeLimit",
         {"shadegen", "good.pcx"},
         failed_write,
         1,
         afterwards::earlier_file_kept,
         make_good,
         {},
         size_limited(true)},
        {"FileSizeLimitWithDefaultSignal",
         {"shadegen", "good.pcx"},
         failed_write,
         1,
         afterwards::earlier_file_kept,
         make_good,
         {},
         size_limited(false)},
        {"WorkingDirectoryGone",
         {"shadegen", "/dev/stdin"},
         failed_write,
         1,
         afterwards::not_checked,
         nullptr,
         {},
         [] {
             // Reading standard input needs no file in the directory, so only the write of
             // shades.dat can fail once the directory is gone.
             run_options o = piped_in(good_pcx());
             o.remove_cwd = true;
             return o;
         }()},
    };
}

// Makes gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const cli_case& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<cli_case> {};

TEST_P(CommandLine, PrintsItsLinesAndKeepsFilesSafe)
{
    const cli_case& c = GetParam();
    if (on_windows && (c.posix_only || c.fifo_data || c.options.stdin_data || c.options.file_size_limit ||
                       c.options.remove_cwd || c.argv.empty()))
        GTEST_SKIP() << "POSIX only: named pipes, /dev/stdin, file size limits, a removed working directory, "
                        "a program started without a name, or an argument that is not UTF-8";
    scratch_dir dir;
    // WorkingDirectoryGone runs in a subfolder, so removing it leaves the scratch directory itself
    // in place.
    const auto cwd = c.options.remove_cwd ? dir / "gone" : dir.path();
    std::filesystem::create_directories(cwd);
    // Even new_table cases start from it, so their check also proves the earlier file was
    // replaced.
    write_bytes(dir / "shades.dat", earlier_table);
    if (c.setup)
        c.setup(dir);

    std::optional<fifo_feeder> fifo;
    if (c.fifo_data)
        fifo.emplace(dir / "pipe.pcx", *c.fifo_data);
    run_options options = c.options;
    options.cwd = cwd;
    const run_result r = run_program(SHADEGEN_BINARY, c.argv, options);
    fifo.reset();

    EXPECT_EQ(r.out, with_newlines(banner + c.expected_out));
    // All messages, failures included, go to standard output.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, c.expected_status);
    if (c.shades == afterwards::earlier_file_kept) {
        EXPECT_EQ(read_bytes(dir / "shades.dat"), earlier_table);
    }
    if (c.shades == afterwards::new_table) {
        EXPECT_EQ(read_bytes(dir / "shades.dat"), expected_table());
    }
    // rfind with position 0 matches only names starting with .shades.dat, so any such file left in
    // the directory fails the case.
    if (c.shades != afterwards::not_checked) {
        for (const auto& name : dir.entries()) {
            EXPECT_EQ(name.rfind(".shades.dat", 0), std::string::npos) << "left behind: " << name;
        }
    }
}

// Each case's name becomes its test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shadegen::testing
