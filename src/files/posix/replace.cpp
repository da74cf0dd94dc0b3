// Replacing a file so that a reader only ever sees the old file or the
// whole new one, and a run that is stopped at any point leaves nothing
// behind.
//
// The bytes go to an unnamed file in the file's directory (O_TMPFILE), which is
// flushed to disk and then given a random name and renamed over the target
// at once, with the signals that would stop the run held back meanwhile.
// Where the file system has no unnamed files, a file with a random name is
// created instead, and handlers for SIGINT, SIGTERM and SIGHUP remove it
// before the signal ends the run as it would have. After the rename the
// directory is flushed too, so that the new name survives a power cut.
#include "files/posix/replace.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>

#include "files/files.hpp"
#include "files/posix/descriptor.hpp"

namespace shadegen::files {
namespace {

constexpr int stopping_signals[] = {SIGINT, SIGTERM, SIGHUP};

// The named temporary file that a signal handler must remove. The name is
// complete before `named` is set, and `named` is cleared before the name
// is used for anything else.
constexpr std::size_t longest_path = 4096;
char temporary_name[longest_path + 32];
volatile std::sig_atomic_t named = 0;

extern "C" void remove_temporary_file(int signal_number)
{
    if (named != 0)
        ::unlink(temporary_name);
    // The handler is back to the default now (SA_RESETHAND): raised again,
    // the signal ends the run as it would have, once this returns.
    ::raise(signal_number);
}

// Removes the named temporary file on SIGINT, SIGTERM and SIGHUP while it
// exists. A signal the run was started with ignored stays ignored.
class cleanup_on_signals {
public:
    cleanup_on_signals()
    {
        for (std::size_t i = 0; i < std::size(stopping_signals); ++i) {
            struct sigaction action {};
            action.sa_handler = remove_temporary_file;
            sigemptyset(&action.sa_mask);
            for (const int s : stopping_signals)
                sigaddset(&action.sa_mask, s);
            action.sa_flags = static_cast<int>(SA_RESETHAND);  // an unsigned constant in some C libraries
            installed_[i] = ::sigaction(stopping_signals[i], nullptr, &previous_[i]) == 0 &&
                            previous_[i].sa_handler != SIG_IGN &&
                            ::sigaction(stopping_signals[i], &action, nullptr) == 0;
        }
    }
    ~cleanup_on_signals()
    {
        for (std::size_t i = 0; i < std::size(stopping_signals); ++i)
            if (installed_[i])
                ::sigaction(stopping_signals[i], &previous_[i], nullptr);
    }
    cleanup_on_signals(const cleanup_on_signals&) = delete;
    cleanup_on_signals& operator=(const cleanup_on_signals&) = delete;

private:
    struct sigaction previous_[std::size(stopping_signals)]{};
    bool installed_[std::size(stopping_signals)] = {};
};

// Holds back SIGINT, SIGTERM and SIGHUP for as long as it lives.
class signals_held {
public:
    signals_held()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int s : stopping_signals)
            sigaddset(&held, s);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~signals_held() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;

private:
    sigset_t previous_{};
};

// The directory a path's file is in ("." for a bare name), and where its
// own name starts.
struct path_parts {
    char directory[longest_path];
    const char* name;
};

bool split(const char* path, path_parts& out)
{
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        std::strcpy(out.directory, ".");
        out.name = path;
        return true;
    }
    const std::size_t length = slash == path ? 1 : static_cast<std::size_t>(slash - path);
    if (length >= sizeof out.directory || slash[1] == '\0')
        return false;
    std::memcpy(out.directory, path, length);
    out.directory[length] = '\0';
    out.name = slash + 1;
    return true;
}

// "DIRECTORY/.NAME." and twelve random letters and digits, beside the file
// `path` names, into `out`; false if it does not fit.
bool random_name(const path_parts& path, char* out, std::size_t size)
{
    constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t letters = 12;
    const std::size_t directory = std::strlen(path.directory);
    const char* name = path.name;
    const std::size_t length = std::strlen(name);
    if (directory + length + letters + 4 > size)
        return false;
    unsigned char random[letters];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // Unpredictable enough to tell runs apart where the kernel will not say.
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        auto mix = static_cast<unsigned long long>(now.tv_nsec) ^ static_cast<unsigned long long>(now.tv_sec) << 20 ^
                   static_cast<unsigned long long>(::getpid()) << 40;
        for (unsigned char& r : random) {
            mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
            r = static_cast<unsigned char>(mix >> 56);
        }
    }
    char* at = out;
    std::memcpy(at, path.directory, directory);
    at += directory;
    *at++ = '/';
    *at++ = '.';
    std::memcpy(at, name, length);
    at += length;
    *at++ = '.';
    for (const unsigned char r : random)
        *at++ = alphabet[r % (sizeof alphabet - 1)];
    *at = '\0';
    return true;
}

enum class outcome { done, failed, no_unnamed_files };

outcome replace_through_unnamed_file(const char* name, const path_parts& path, std::span<const std::uint8_t> bytes)
{
    file_descriptor file(::open(path.directory, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file.get() < 0)
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? outcome::no_unnamed_files : outcome::failed;
    if (!write_all(file.get(), bytes) || ::fsync(file.get()) != 0)
        return outcome::failed;

    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", file.get());
    char link_name[longest_path + 32];
    const signals_held held;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!random_name(path, link_name, sizeof link_name))
            return outcome::failed;
        if (::linkat(AT_FDCWD, self, AT_FDCWD, link_name, AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            // Without /proc the unnamed file cannot be given a name.
            return errno == ENOENT ? outcome::no_unnamed_files : outcome::failed;
        }
        if (::rename(link_name, name) == 0)
            return outcome::done;
        ::unlink(link_name);
        return outcome::failed;
    }
    return outcome::failed;
}

bool replace_through_named_file(const char* name, const path_parts& path, std::span<const std::uint8_t> bytes)
{
    const cleanup_on_signals cleanup;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!random_name(path, temporary_name, sizeof temporary_name))
            return false;
        file_descriptor file(::open(temporary_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.get() < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        named = 1;
        bool replaced = write_all(file.get(), bytes) && ::fsync(file.get()) == 0 && ::close(file.release()) == 0;
        const signals_held held;  // so that no handler removes a name another run may take next
        replaced = replaced && ::rename(temporary_name, name) == 0;
        if (!replaced)
            ::unlink(temporary_name);
        named = 0;
        return replaced;
    }
    return false;
}

// The rename is only as durable as the directory that holds the new name.
bool flush_directory(const char* path)
{
    const file_descriptor directory(::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0)
        return true;  // a directory we may write but not read: nothing more can be done
    return ::fsync(directory.get()) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

}  // namespace

bool replace_file(const char* name, std::span<const std::uint8_t> bytes, temporary_file kind)
{
    path_parts path{};
    if (!split(name, path))
        return false;
    outcome result = outcome::no_unnamed_files;
    if (kind == temporary_file::unnamed_where_possible)
        result = replace_through_unnamed_file(name, path, bytes);
    if (result == outcome::no_unnamed_files)
        result = replace_through_named_file(name, path, bytes) ? outcome::done : outcome::failed;
    return result == outcome::done && flush_directory(path.directory);
}

bool replace_file(const char* name, std::span<const std::uint8_t> bytes)
{
    return replace_file(name, bytes, temporary_file::unnamed_where_possible);
}

}  // namespace shadegen::files
