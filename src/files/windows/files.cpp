// The file layer on Windows. Paths arrive as UTF-8 and reach the system as
// UTF-16, so that any file name works. Files are read and written through
// handles, which know no text mode: every byte arrives and leaves as it is,
// a CR, an LF and a 0x1A among them. Offsets are 64-bit throughout.
// Asks for rand_s, the system's own random numbers.
#define _CRT_RAND_S  // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#include <cstdlib>
#include <cstring>
#include <new>

#include <windows.h>

#include "files/files.hpp"
#include "files/stream_tail.hpp"

namespace shadegen::files {
namespace {

// The longest path Windows takes, in UTF-16 units.
constexpr int max_path = 32768;

// Owns a handle and closes it on every path out of a scope.
class handle {
public:
    explicit handle(HANDLE h) : h_(h) {}
    handle(const handle&) = delete;
    handle& operator=(const handle&) = delete;
    ~handle()
    {
        if (valid())
            ::CloseHandle(h_);
    }
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    // Closes it now, for a caller that must know whether closing worked.
    bool close()
    {
        const bool closed = ::CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE h_;
};

// `path` as UTF-16 in `wide`; false for text that is not UTF-8 or too long.
bool widen(const char* path, wchar_t (&wide)[max_path])
{
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide, max_path) > 0;
}

// Opens `path` for reading; a directory cannot be opened so, and counts as
// not found.
HANDLE open_for_reading(const char* path)
{
    static_assert(sizeof(wchar_t) == 2);
    wchar_t wide[max_path];
    if (!widen(path, wide))
        return INVALID_HANDLE_VALUE;
    return ::CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// ReadFile in pieces a DWORD can count, at `offset` for a disk file (or on
// from where the handle stands with a null offset): the count, 0 at the
// end, -1 on an error.
long long read_some(HANDLE file, std::uint8_t* into, std::size_t size, const unsigned long long* offset)
{
    const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    OVERLAPPED at{};
    if (offset != nullptr) {
        at.Offset = static_cast<DWORD>(*offset);
        at.OffsetHigh = static_cast<DWORD>(*offset >> 32);
    }
    DWORD got = 0;
    if (!::ReadFile(file, into, want, &got, offset != nullptr ? &at : nullptr))
        return ::GetLastError() == ERROR_BROKEN_PIPE || ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return got;
}

bool write_all(HANDLE file, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const DWORD want = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        DWORD done = 0;
        if (!::WriteFile(file, bytes.data(), want, &done, nullptr) || done == 0)
            return false;
        bytes = bytes.subspan(done);
    }
    return true;
}

bool is_disk_file(HANDLE file, unsigned long long& size)
{
    LARGE_INTEGER s{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &s))
        return false;
    size = static_cast<unsigned long long>(s.QuadPart);
    return true;
}

// A pipe cannot seek: read it to its end, keeping the last bytes.
file_status read_tail_of_stream(HANDLE file, std::span<std::uint8_t> tail)
{
    std::uint8_t chunk[16384];
    stream_tail kept(tail);
    for (;;) {
        const long long got = read_some(file, chunk, sizeof chunk, nullptr);
        if (got < 0)
            return file_status::read_failed;
        if (got == 0)
            return kept.full() ? file_status::ok : file_status::read_failed;
        kept.add(chunk, static_cast<std::size_t>(got));
    }
}

// The temporary file beside the one replaced, while it exists, for the
// console handler to remove when the run is stopped with Ctrl-C or the
// console is closed.
wchar_t temporary_name[max_path];
volatile LONG named = 0;

BOOL WINAPI remove_temporary_file(DWORD)
{
    if (named != 0)
        ::DeleteFileW(temporary_name);
    return FALSE;  // and on to the default: the run ends
}

// Beside the file `target` names: ".NAME." and twelve random letters and
// digits, in the same directory.
bool random_name(const wchar_t* target, wchar_t (&out)[max_path])
{
    constexpr wchar_t alphabet[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    const std::size_t length = std::wcslen(target);
    std::size_t name = length;
    while (name > 0 && target[name - 1] != L'\\' && target[name - 1] != L'/' && target[name - 1] != L':')
        --name;
    if (length + 15 > std::size(out) || name == length)
        return false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < name; ++i)
        out[at++] = target[i];
    out[at++] = L'.';
    for (std::size_t i = name; i < length; ++i)
        out[at++] = target[i];
    out[at++] = L'.';
    for (int i = 0; i < 12; ++i) {
        unsigned int r = 0;
        if (::rand_s(&r) != 0)
            r = static_cast<unsigned int>(::GetTickCount64() * 2654435761u) ^ ::GetCurrentProcessId() ^
                static_cast<unsigned int>(i * 40503);
        out[at++] = alphabet[r % (std::size(alphabet) - 1)];
    }
    out[at] = L'\0';
    return true;
}

}  // namespace

file_status read_tail(const char* path, std::span<std::uint8_t> tail)
{
    const handle file(open_for_reading(path));
    if (!file.valid())
        return file_status::not_found;
    unsigned long long size = 0;
    if (!is_disk_file(file.get(), size))
        return read_tail_of_stream(file.get(), tail);
    if (size < tail.size())
        return file_status::read_failed;
    unsigned long long at = size - tail.size();
    for (std::size_t have = 0; have < tail.size();) {
        const long long n = read_some(file.get(), tail.data() + have, tail.size() - have, &at);
        if (n <= 0)  // an error, or the file shrank under us
            return file_status::read_failed;
        have += static_cast<std::size_t>(n);
        at += static_cast<unsigned long long>(n);
    }
    return file_status::ok;
}

file_status read_whole(const char* path, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    try {
        const handle file(open_for_reading(path));
        if (!file.valid())
            return file_status::not_found;
        bytes.clear();
        unsigned long long size = 0;
        if (is_disk_file(file.get(), size)) {
            if (size > limit)
                return file_status::too_large;
            bytes.reserve(static_cast<std::size_t>(size));  // sized once, from the file's size
        }
        std::uint8_t chunk[65536];
        for (;;) {
            const long long n = read_some(file.get(), chunk, sizeof chunk, nullptr);
            if (n < 0)
                return file_status::read_failed;
            if (n == 0)
                return file_status::ok;
            if (static_cast<std::size_t>(n) > limit - bytes.size())
                return file_status::too_large;
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    } catch (const std::bad_alloc&) {
        return file_status::out_of_memory;
    }
}

bool replace_file(const char* name, std::span<const std::uint8_t> bytes)
{
    wchar_t target[max_path];
    if (!widen(name, target))
        return false;
    ::SetConsoleCtrlHandler(remove_temporary_file, TRUE);
    bool replaced = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!random_name(target, temporary_name))
            break;
        // Shared for deleting, so that the console handler can remove it.
        handle file(::CreateFileW(temporary_name, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            if (::GetLastError() == ERROR_FILE_EXISTS)
                continue;
            break;
        }
        ::InterlockedExchange(&named, 1);
        replaced = write_all(file.get(), bytes) && ::FlushFileBuffers(file.get()) != 0 && file.close() &&
                   ::MoveFileExW(temporary_name, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        if (!replaced) {
            if (file.valid())
                file.close();
            ::DeleteFileW(temporary_name);
        }
        ::InterlockedExchange(&named, 0);
        break;
    }
    ::SetConsoleCtrlHandler(remove_temporary_file, FALSE);
    return replaced;
}

bool write_standard_output(std::string_view text)
{
    // Lines end in CR LF, as text-mode standard output ends them.
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == INVALID_HANDLE_VALUE || out == nullptr)
        return false;
    std::uint8_t buffer[4096];
    std::size_t used = 0;
    bool written = true;
    for (const char c : text) {
        if (used + 2 > sizeof buffer) {
            written = write_all(out, {buffer, used}) && written;
            used = 0;
        }
        if (c == '\n')
            buffer[used++] = '\r';
        buffer[used++] = static_cast<std::uint8_t>(c);
    }
    return write_all(out, {buffer, used}) && written;
}

void make_write_errors_plain()
{
    // Windows ends no run for a broken pipe or a file size limit: its writes
    // fail plainly already.
}

}  // namespace shadegen::files
