// Replaces a file as both programs do, but always through a named temporary
// file: the fallback for file systems without unnamed files, which the
// fault tests stop with signals.
//
//   replace_probe NAME
#include <vector>

#include "files/files.hpp"
#include "files/posix/replace.hpp"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    shadegen::files::make_write_errors_plain();
    const std::vector<std::uint8_t> bytes(65536, 0x5A);
    return shadegen::files::replace_file(argv[1], bytes, shadegen::files::temporary_file::named) ? 0 : 1;
}
