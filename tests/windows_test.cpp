// What only the Windows build does: files read and written in binary mode,
// the table replaced over an existing file or refused over one held open,
// file names in any letters, lines ending in CR LF and the usage line's
// lower-cased program name; and what Windows shows of the files: their
// version, and the program's manifest.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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
eight_bit_palette awkward_palette()
{
    eight_bit_palette raw;
    for (std::size_t i = 0; i < palette_size; ++i) {
        const std::uint8_t awkward[] = {0x0D, 0x0A, 0x1A, 0x00, 0xFF, 0x28};
        raw.bytes[i] = static_cast<std::uint8_t>(awkward[i % 6] + (i / 6 % 3) * 4);
    }
    return raw;
}

std::vector<std::uint8_t> table_of(const eight_bit_palette& raw)
{
    std::vector<std::uint8_t> table(SHADEGEN_TABLE_SIZE);
    shadegen_table(raw.bytes.data(), 8, table.data());
    return table;
}

std::vector<std::uint8_t> awkward_pcx() { return encode_pcx(patterned_image(9, 7, awkward_palette().bytes)); }

// Holds a file open, as another program might, for as long as it lives.
std::shared_ptr<void> hold_open(const std::filesystem::path& path)
{
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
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

// The file and product version a binary's version information gives, as
// Explorer shows them: "1.2.0", or "" if it has none.
std::wstring version_of(const std::filesystem::path& binary, const wchar_t* which)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(binary.c_str(), &ignored);
    std::vector<char> info(size);
    void* text = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + which;
    if (size == 0 || !::GetFileVersionInfoW(binary.c_str(), 0, size, info.data()) ||
        !::VerQueryValueW(info.data(), key.c_str(), &text, &length) || length == 0)
        return L"";
    return static_cast<const wchar_t*>(text);
}

#ifdef SHADEGEN_DLL
TEST(WindowsResources, ProgramAndLibraryCarryTheirVersion)
{
    const std::wstring version(SHADEGEN_VERSION_STRING, SHADEGEN_VERSION_STRING + sizeof SHADEGEN_VERSION_STRING - 1);
    for (const char* binary : {SHADEGEN_BINARY, SHADEGEN_DLL})
        for (const wchar_t* which : {L"FileVersion", L"ProductVersion"})
            EXPECT_EQ(version_of(binary, which), version) << binary;
}
#endif

TEST(WindowsResources, ProgramDeclaresLongPathsAndUtf8)
{
    const std::filesystem::path program = SHADEGEN_BINARY;
    const std::shared_ptr<HINSTANCE__> module(
        ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE),
        [](HMODULE m) {
            if (m != nullptr)
                ::FreeLibrary(m);
        });
    ASSERT_NE(module, nullptr);
    HRSRC found = ::FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr) << "no manifest";
    const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(module.get(), found)));
    const std::string manifest(bytes, ::SizeofResource(module.get(), found));
    EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">UTF-8</activeCodePage>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
}

}  // namespace
}  // namespace shadegen::testing
