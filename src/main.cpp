// shadegen: reads the palette at the end of a 256-colour PCX file and writes
// the shading table "shades.dat" for it. Prints a banner and one outcome line
// on standard output; exits 0 on success and 1 on any failure.
#include <cstring>

#include "entry/entry.hpp"
#include "files/files.hpp"
#include "files/shade_file.hpp"
#include "shadegen.h"

namespace {

using shadegen::files::file_status;

std::uint8_t palette[768];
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
        shadegen::files::write_standard_output({buffer_, used_});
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

int fail(const char* line)
{
    out.put(line);
    out.flush();
    return 1;
}

}  // namespace

int program_main(int argc, char** argv)
{
    // A file size limit fails the write instead of killing the run, and a
    // reader that has gone away loses the lines but not the exit status.
    shadegen::files::make_write_errors_plain();

    out.put("pcx 8bit colour shading-table generator.\n");
    out.put("by delvo/tusim\n");
    if (argc != 2) {
        put_usage(argc > 0 ? argv[0] : nullptr);
        out.flush();
        return 1;
    }
    switch (shadegen::files::read_tail(argv[1], palette)) {
    case file_status::ok: break;
    case file_status::not_found: return fail("file not found.\n");
    default: return fail("cannot read palette.\n");
    }
    out.put("calculating...\n");

    shadegen_table(palette, 8, shade_table.data());
    if (!shadegen::files::write_shade_file(shade_table))
        return fail("cannot write shades.dat.\n");
    out.flush();
    return 0;
}
