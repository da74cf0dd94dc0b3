// shadegen: reads the palette at the end of a 256-colour PCX file and writes
// the shading table "shades.dat" for it. Prints a banner and one outcome line
// on standard output; exits 0 on success and 1 on any failure.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "palette/palette.hpp"
#include "shading/reference.hpp"
#include "shading/shade_file.hpp"
#include "status.hpp"

namespace {

shadegen::palette_bytes palette;
shadegen::reference::tables tables;

void print_banner()
{
    std::fputs("pcx 8bit colour shading-table generator.\n", stdout);
    std::fputs("by delvo/tusim\n", stdout);
}

// The usage line names the program as it was invoked, without its directory
// (after the last "/" or "\"), with A to Z lower-cased and every other byte
// as it is.
void print_usage(const char* invocation)
{
    if (invocation == nullptr)
        invocation = "";
    const char* name = invocation;
    for (const char* p = invocation; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    std::fputs("syntax: ", stdout);
    for (const char* p = name; *p != '\0'; ++p)
        std::putchar(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
    std::fputs(" pcxfile\n", stdout);
}

int fail(shadegen::status s)
{
    std::printf("%s\n", shadegen::message(s));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file size limit then fails the write instead of killing the process,
    // so the temporary file is still removed.
    std::signal(SIGXFSZ, SIG_IGN);

    print_banner();
    if (argc != 2) {
        print_usage(argc > 0 ? argv[0] : nullptr);
        return 1;
    }
    if (const auto s = shadegen::load_palette(argv[1], palette); s != shadegen::status::ok)
        return fail(s);
    std::fputs("calculating...\n", stdout);

    shadegen::reference::generate(palette, tables);
    if (const auto s = shadegen::write_shade_file(tables.shade_table); s != shadegen::status::ok)
        return fail(s);
    return 0;
}
