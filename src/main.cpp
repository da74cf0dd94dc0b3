// shadegen: reads the palette at the end of a 256-colour PCX file and writes
// the shading table "shades.dat" for it. Prints a banner and one outcome line
// on standard output; exits 0 on success and 1 on any failure.
#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

#include "palette/palette.hpp"
#include "shading/shade_file.hpp"
#include "shading/shade_table.hpp"
#include "status.hpp"

namespace {

shadegen::palette_bytes palette;
shadegen::table_bytes shade_table;

// Standard output, gathered and written in one piece as the run ends, as a
// buffered stream writes to a pipe or a file: shades.dat is on disk before a
// reader that has gone away can end the run, and no stream library needs
// setting up for three lines.
class console {
public:
    void put(const char* text) { put(text, std::strlen(text)); }

    void put(const char* text, std::size_t length)
    {
        while (length > 0) {
            if (used_ == sizeof buffer_)
                flush();
            const std::size_t n = length < sizeof buffer_ - used_ ? length : sizeof buffer_ - used_;
            std::memcpy(buffer_ + used_, text, n);
            used_ += n;
            text += n;
            length -= n;
        }
    }

    // A failed write is not reported: the exit status tells of the table.
    void flush()
    {
        std::size_t done = 0;
        while (done < used_) {
            const ssize_t n = ::write(STDOUT_FILENO, buffer_ + done, used_ - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        used_ = 0;
    }

private:
    char buffer_[4096];
    std::size_t used_ = 0;
};

console out;

// The usage line names the program as it was invoked, without its directory
// (after the last "/" or "\"), with A to Z lower-cased and every other byte
// as it is.
void put_usage(const char* invocation)
{
    if (invocation == nullptr)
        invocation = "";
    const char* name = invocation;
    for (const char* p = invocation; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    out.put("syntax: ");
    for (const char* p = name; *p != '\0'; ++p) {
        const char lowered = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
        out.put(&lowered, 1);
    }
    out.put(" pcxfile\n");
}

int finish(shadegen::status s)
{
    if (s != shadegen::status::ok) {
        out.put(shadegen::message(s));
        out.put("\n");
    }
    out.flush();
    return s == shadegen::status::ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file size limit then fails the write instead of killing the process,
    // so the temporary file is still removed.
    std::signal(SIGXFSZ, SIG_IGN);

    out.put("pcx 8bit colour shading-table generator.\n");
    out.put("by delvo/tusim\n");
    if (argc != 2) {
        put_usage(argc > 0 ? argv[0] : nullptr);
        out.flush();
        return 1;
    }
    if (const auto s = shadegen::load_palette(argv[1], palette); s != shadegen::status::ok)
        return finish(s);
    out.put("calculating...\n");

    shadegen::generate_shade_table(palette, shade_table);
    return finish(shadegen::write_shade_file(shade_table));
}
