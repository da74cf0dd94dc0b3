#include "status.hpp"

namespace shadegen {

const char* message(status s)
{
    switch (s) {
    case status::ok: return "ok.";
    case status::file_not_found: return "file not found.";
    case status::cannot_read_palette: return "cannot read palette.";
    case status::cannot_write_table: return "cannot write shades.dat.";
    }
    return "unknown error.";
}

}  // namespace shadegen
