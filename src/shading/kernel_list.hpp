#pragma once

#include <span>
#include <string_view>

#include "shading/kernels/kernels.hpp"

namespace shadegen {

// One way of making step maps and a table, for one instruction set. Every
// kernel gives byte for byte the same maps and table.
struct kernel {
    const char* name;
    // Whether this processor (and its operating system) can run it.
    bool (*supported)();
    kernels::step_kernel* steps;
    kernels::layout_kernel* layout;
};

// Every kernel this build has, slowest first. Dispatch, tests, benchmarks
// and fuzzers all take their kernels from here.
std::span<const kernel> all_kernels();

// The fastest kernel this processor can run.
const kernel& best_kernel();

// The kernel called `name`, or nullptr.
const kernel* find_kernel(std::string_view name);

}  // namespace shadegen
