#include "fixtures.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shadegen::testing {

working_palette six_bit_palette(const std::array<std::uint8_t, palette_size>& values)
{
    working_palette p;
    if (!working_palette::from_six_bit(values, p))
        throw std::invalid_argument("a working palette's components are 0..63");
    return p;
}

working_palette make_palette(const std::vector<rgb>& entries, rgb fill)
{
    std::array<std::uint8_t, palette_size> values{};
    for (std::size_t i = 0; i < colour_count; ++i) {
        const rgb c = i < entries.size() ? entries[i] : fill;
        values[3 * i] = c.r;
        values[3 * i + 1] = c.g;
        values[3 * i + 2] = c.b;
    }
    return six_bit_palette(values);
}

working_palette random_palette(std::uint32_t seed, unsigned max_value)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<unsigned> component(0, max_value);
    std::array<std::uint8_t, palette_size> values{};
    for (auto& v : values)
        v = static_cast<std::uint8_t>(component(rng));
    return six_bit_palette(values);
}

file_palette random_file_palette(std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<unsigned> component(0, 255);
    file_palette p;
    for (auto& v : p.bytes)
        v = static_cast<std::uint8_t>(component(rng));
    return p;
}

file_palette to_file_palette(const working_palette& palette)
{
    file_palette raw;
    for (std::size_t i = 0; i < palette_size; ++i)
        raw.bytes[i] = static_cast<std::uint8_t>(palette[i] << 2);
    return raw;
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

scratch_dir::scratch_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "shadegen-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

scratch_dir::~scratch_dir()
{
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> scratch_dir::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

working_dir::working_dir(const std::filesystem::path& dir) : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

working_dir::~working_dir()
{
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

namespace {

// Reads two pipes to their ends together, so a child that fills one of them
// never blocks while we wait on the other.
void drain(int out_fd, int err_fd, std::string& out, std::string& err)
{
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open_count = 2;
    while (open_count > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

}  // namespace

run_result run_program(const std::string& program, const std::vector<std::string>& argv, const run_options& options)
{
    int out_pipe[2], err_pipe[2], in_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0 || ::pipe(in_pipe) != 0)
        throw std::runtime_error("pipe failed");

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    if (options.stdout_reader_gone) {
        // Nobody reads standard output, from before the child starts: its
        // writes there fail.
        ::close(out_pipe[0]);
        out_pipe[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in_pipe[0], STDIN_FILENO);
        ::dup2(out_pipe[1], STDOUT_FILENO);
        ::dup2(err_pipe[1], STDERR_FILENO);
        if (!options.stdout_file.empty()) {
            const int fd = ::open(options.stdout_file.c_str(), O_WRONLY);
            if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0)
                ::_exit(126);
            ::close(fd);
        }
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            ::close(fd);
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0)
            ::_exit(126);
        if (options.remove_cwd && ::rmdir(options.cwd.c_str()) != 0)
            ::_exit(126);
        ::umask(options.umask);
        if (options.file_size_limit) {
            const rlimit limit{static_cast<rlim_t>(*options.file_size_limit),
                               static_cast<rlim_t>(*options.file_size_limit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (options.memory_limit) {
            const rlimit limit{static_cast<rlim_t>(*options.memory_limit), static_cast<rlim_t>(*options.memory_limit)};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        std::signal(SIGXFSZ, options.ignore_sigxfsz ? SIG_IGN : SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        ::execv(program.c_str(), args.data());
        ::_exit(127);
    }

    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);

    // The child may stop reading early, or never start: a write to it must
    // fail, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    std::thread feeder([fd = in_pipe[1], data = options.stdin_data.value_or("")] {
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });

    run_result result;
    drain(out_pipe[0], err_pipe[0], result.out, result.err);
    feeder.join();
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -WTERMSIG(wait_status);
    return result;
}

}  // namespace shadegen::testing
