// Running programs, on Windows: through CreateProcessW, with standard input,
// output and error in files of a scratch directory, so that no pipe can
// fill up while the test waits.
#include <stdexcept>

#include <windows.h>

#include "fixtures.hpp"

namespace shadegen::testing {
namespace {

std::wstring wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    // The first call only measures the length in UTF-16 units, and the second fills the buffer.
    // Empty input returns early because a zero length makes the call fail.
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// One argument as the C runtime splits a command line: quoted, with each
// run of backslashes before a quote (or the closing quote) doubled.
void append_quoted(std::wstring& line, const std::wstring& argument)
{
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only before a quote: a\"b is written as a\\\"b, while a\b stays
        // a\b.
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

HANDLE inheritable(const std::filesystem::path& path, DWORD access, DWORD disposition)
{
    // The handle is inheritable so that CreateProcessW, called with bInheritHandles TRUE, hands it
    // to the child.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE h = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + path.string());
    return h;
}

std::string text_of(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = read_bytes(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

// NOLINTNEXTLINE(performance-unnecessary-value-param): the POSIX side moves from it
fifo_feeder::fifo_feeder(const std::filesystem::path&, std::vector<std::uint8_t>)
{
    // Every construction on Windows throws, so tests that need a FIFO cannot run here.
    throw std::runtime_error("no named pipes of this kind on Windows");
}

fifo_feeder::~fifo_feeder() = default;

run_result run_program(const std::string& program, const std::vector<std::string>& argv, const run_options& options)
{
    // argv[0] is quoted like the other arguments and heads the command line, which is what the
    // child sees as its name.
    std::wstring line;
    for (const std::string& argument : argv) {
        if (!line.empty())
            line += L' ';
        append_quoted(line, wide(argument));
    }

    const scratch_dir streams;
    const std::string input = options.stdin_data.value_or("");
    // All of standard input is in the file before the child starts, so nothing needs feeding while
    // it runs.
    write_bytes(streams / "in", {input.begin(), input.end()});
    HANDLE in = inheritable(streams / "in", GENERIC_READ, OPEN_EXISTING);
    // CREATE_ALWAYS truncates any earlier contents.
    HANDLE out = inheritable(streams / "out", GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = inheritable(streams / "err", GENERIC_WRITE, CREATE_ALWAYS);

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring application = wide(program);
    const std::wstring cwd = options.cwd.empty() ? std::wstring() : options.cwd.wstring();
    // CreateProcessW may modify the command-line buffer, so it gets the writable line.data()
    // rather than a constant string.
    const BOOL started = ::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          cwd.empty() ? nullptr : cwd.c_str(), &start, &process);
    ::CloseHandle(in);
    ::CloseHandle(out);
    ::CloseHandle(err);
    // The three handles are already closed at this point, so a failed start does not leak them.
    if (!started)
        throw std::runtime_error("cannot start " + program);

    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);

    run_result result;
    // The files are read only after the child has exited, so output and error are complete.
    result.out = text_of(streams / "out");
    result.err = text_of(streams / "err");
    // Exit codes above INT_MAX, such as crash codes like 0xC0000005, become negative.
    result.status = static_cast<int>(code);
    return result;
}

}  // namespace shadegen::testing
