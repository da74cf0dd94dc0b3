// What only the Windows build does: files read and written in binary mode,
// the table replaced over an existing file or refused over one held open,
// file names in any letters, lines ending in CR LF and the usage line's
// lower-cased program name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <windows.h>

#include "fixtures.hpp"
#include "pcx_builder.hpp"
#include "shadegen.h"

namespace shadegen::testing {
namespace {

const std::string banner = "pcx 8bit colour shading-table generator.\r\nby delvo/tusim\r\n";
const std::vector<std::uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r', '\n', 0x1A, '!'};

// A palette full of the bytes that text mode would change or stop at: CR,
// LF and 0x1A (end of file).
file_palette awkward_palette()
{
    file_palette raw;
    for (std::size_t i = 0; i < palette_size; ++i) {
        const std::uint8_t awkward[] = {0x0D, 0x0A, 0x1A, 0x00, 0xFF, 0x28};
        raw.bytes[i] = static_cast<std::uint8_t>(awkward[i % 6] + (i / 6 % 3) * 4);
    }
    return raw;
}

std::vector<std::uint8_t> table_of(const file_palette& raw)
{
    std::vector<std::uint8_t> table(SHADEGEN_TABLE_SIZE);
    shadegen_table(raw.bytes.data(), 8, table.data());
    return table;
}

std::vector<std::uint8_t> awkward_pcx() { return encode_pcx(patterned_image(9, 7, awkward_palette().bytes)); }

// Holds a file open, as another program might, for as long as it lives.
std::shared_ptr<void> hold_open(const std::filesystem::path& path)
{
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot hold " + path.string());
    return {h, [](HANDLE held) { ::CloseHandle(held); }};
}

struct windows_case {
    const char* name;
    std::vector<std::string> args;  // after the program's name
    // Writes the input; what it returns is held until the run is over.
    std::function<std::shared_ptr<void>(const scratch_dir&)> setup;
    std::string expected_out;  // after the banner
    int expected_status;
    bool new_table;  // shades.dat is the table of the awkward palette; otherwise the earlier file
    std::string program_name = "shadegen.exe";
};

void PrintTo(const windows_case& c, std::ostream* os) { *os << c.name; }

std::vector<windows_case> cases()
{
    const auto input = [](const char* name) {
        return [name](const scratch_dir& d) -> std::shared_ptr<void> {
            write_bytes(d.path() / std::filesystem::path(reinterpret_cast<const char8_t*>(name)), awkward_pcx());
            return nullptr;
        };
    };
    return {
        {"BinaryModeBothWays", {"awkward.pcx"}, input("awkward.pcx"), "calculating...\r\n", 0, true},
        {"ReplacesALongerFile",
         {"awkward.pcx"},
         [](const scratch_dir& d) -> std::shared_ptr<void> {
             write_bytes(d / "awkward.pcx", awkward_pcx());
             write_bytes(d / "shades.dat", std::vector<std::uint8_t>(100000, 0x0A));
             return nullptr;
         },
         "calculating...\r\n",
         0,
         true},
        {"LettersOfAnyScript",
         {"pal\xC3\xA4tte \xE6\x97\xA5\xE6\x9C\xAC \xC3\x9F.pcx"},
         input("pal\xC3\xA4tte \xE6\x97\xA5\xE6\x9C\xAC \xC3\x9F.pcx"),
         "calculating...\r\n",
         0,
         true},
        {"TargetHeldOpenByAnotherProgram",
         {"awkward.pcx"},
         [](const scratch_dir& d) {
             write_bytes(d / "awkward.pcx", awkward_pcx());
             return hold_open(d / "shades.dat");
         },
         "calculating...\r\ncannot write shades.dat.\r\n",
         1,
         false},
        {"UsageNameLowerCased",
         {},
         input("awkward.pcx"),
         "syntax: shadegen.exe pcxfile\r\n",
         1,
         false,
         "C:\\TOOLS\\SHADEGEN.EXE"},
        {"UsageNameAfterEitherSlash",
         {"one", "two"},
         input("awkward.pcx"),
         "syntax: my tools.exe pcxfile\r\n",
         1,
         false,
         "D:/Games\\Bin/My Tools.EXE"},
    };
}

class Windows : public ::testing::TestWithParam<windows_case> {};

TEST_P(Windows, BehavesAsAWindowsProgram)
{
    const windows_case& c = GetParam();
    scratch_dir dir;
    write_bytes(dir / "shades.dat", earlier);
    std::vector<std::string> argv = {c.program_name};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    run_options options;
    options.cwd = dir.path();
    run_result r;
    {
        const std::shared_ptr<void> held = c.setup(dir);
        r = run_program(SHADEGEN_BINARY, argv, options);
    }
    EXPECT_EQ(r.out, banner + c.expected_out);
    EXPECT_EQ(r.status, c.expected_status);
    EXPECT_EQ(read_bytes(dir / "shades.dat"), c.new_table ? table_of(awkward_palette()) : earlier);
    for (const auto& name : dir.entries())
        EXPECT_EQ(name.rfind(".shades.dat", 0), std::string::npos) << "left behind: " << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Windows, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shadegen::testing
