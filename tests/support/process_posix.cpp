// Running programs and feeding named pipes, on POSIX systems.
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixtures.hpp"

namespace shadegen::testing {

// The writer thread's open blocks until a reader opens the FIFO, so the constructor returns before
// anything is read. The data goes out in a single write call.
fifo_feeder::fifo_feeder(const std::filesystem::path& path, std::vector<std::uint8_t> data)
{
    // An existing path makes mkfifo fail, which throws here.
    if (::mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed");
    writer_ = std::thread([path, data = std::move(data)] {
        const int fd = ::open(path.c_str(), O_WRONLY);
        if (fd >= 0) {
            [[maybe_unused]] const auto n = ::write(fd, data.data(), data.size());
            ::close(fd);
        }
    });
}

fifo_feeder::~fifo_feeder()
{
    // Blocks until a reader has opened the FIFO and the write has returned, or the open has
    // failed.
    if (writer_.joinable())
        writer_.join();
}

namespace {

// Reads two pipes to their ends together, so a child that fills one of them
// never blocks while we wait on the other.
void drain(int out_fd, int err_fd, std::string& out, std::string& err)
{
    // There is no timeout, so this returns only when both pipes have reached their ends.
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
            // After an end is closed its fd is set to -1, and poll ignores negative fds, so that
            // entry is never reported again.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // End of file, or a read failing for any reason other than EINTR, closes that
                // pipe.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

}  // namespace

// The child takes its standard streams from the three pipes, applies the options and execs.
// Meanwhile the parent writes standard input from a thread, drains output and error, and then
// reaps the child.
run_result run_program(const std::string& program, const std::vector<std::string>& argv, const run_options& options)
{
    int out_pipe[2], err_pipe[2], in_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0 || ::pipe(in_pipe) != 0)
        throw std::runtime_error("pipe failed");

    // Builds the nullptr-terminated array that execv needs. The program path is passed separately,
    // so argv[0] is only the name the child sees.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    if (options.stdout_reader_gone) {
        // Nobody reads standard output, from before the child starts: its
        // writes there fail.
        ::close(out_pipe[0]);
        // drain then meets end of file on output at once. O_CLOEXEC keeps the child from
        // inheriting this descriptor.
        out_pipe[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in_pipe[0], STDIN_FILENO);
        ::dup2(out_pipe[1], STDOUT_FILENO);
        ::dup2(err_pipe[1], STDERR_FILENO);
        // The file is opened without O_CREAT, so it must already exist. Failure exits with 126,
        // and the parent reports that as the status.
        if (!options.stdout_file.empty()) {
            const int fd = ::open(options.stdout_file.c_str(), O_WRONLY);
            if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0)
                ::_exit(126);
            ::close(fd);
        }
        // Closing every original pipe descriptor leaves the dup2 copies as the child's only ends.
        // The parent's reads can then reach end of file, and the child's standard input ends when
        // the feeder closes.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            ::close(fd);
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0)
            ::_exit(126);
        // After chdir, removing the directory leaves the child running in a directory that no
        // longer exists.
        if (options.remove_cwd && ::rmdir(options.cwd.c_str()) != 0)
            ::_exit(126);
        ::umask(static_cast<mode_t>(options.umask));
        if (options.file_size_limit) {
            const rlimit limit{static_cast<rlim_t>(*options.file_size_limit),
                               static_cast<rlim_t>(*options.file_size_limit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (options.memory_limit) {
            const rlimit limit{static_cast<rlim_t>(*options.memory_limit), static_cast<rlim_t>(*options.memory_limit)};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        // With SIGXFSZ ignored, writes past the size limit fail with EFBIG instead of killing the
        // child.
        std::signal(SIGXFSZ, options.ignore_sigxfsz ? SIG_IGN : SIG_DFL);
        // The parent ignores SIGPIPE, and an ignored disposition would survive exec, so the child
        // gets the default back.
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
    // Writing on its own thread while drain reads stops a deadlock. Without it, a child that
    // writes output before it has read all its input could block the parent's write. Closing the
    // descriptor gives the child end of file.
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
    // A child killed by a signal gets a negative status: SIGKILL (9) gives -9.
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -WTERMSIG(wait_status);
    return result;
}

}  // namespace shadegen::testing
