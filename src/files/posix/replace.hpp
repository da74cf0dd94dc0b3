#pragma once

#include <cstdint>
#include <span>

namespace shadegen::files {

// How replace_file makes its temporary file: unnamed where the file system
// can, or always named (which tests use to reach the fallback).
enum class temporary_file { unnamed_where_possible, named };

bool replace_file(const char* name, std::span<const std::uint8_t> bytes, temporary_file kind);

}  // namespace shadegen::files
