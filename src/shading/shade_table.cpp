#include "shading/shade_table.hpp"

#include "shading/kernels/kernels.hpp"

namespace shadegen {

const char* kernel_name(kernel k)
{
    switch (k) {
    case kernel::scalar: return "scalar";
    case kernel::sse41: return "sse4.1";
    case kernel::avx2: return "avx2";
    case kernel::avx512: return "avx512";
    }
    return "unknown";
}

bool kernel_supported(kernel k)
{
    // The processor's features as the operating system enables them: a
    // virtual machine or valgrind may offer fewer than the chip has.
    switch (k) {
    case kernel::scalar: return true;
    case kernel::sse41: return __builtin_cpu_supports("sse4.1");
    case kernel::avx2: return __builtin_cpu_supports("avx2");
    case kernel::avx512: return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    }
    return false;
}

kernel best_kernel()
{
    for (const kernel k : {kernel::avx512, kernel::avx2, kernel::sse41})
        if (kernel_supported(k))
            return k;
    return kernel::scalar;
}

namespace {

struct kernel_entry {
    kernels::step_kernel steps;
    kernels::layout_kernel layout;
};

kernel_entry entry(kernel k)
{
    switch (k) {
    case kernel::sse41: return {kernels::steps_sse41, kernels::layout_sse41};
    case kernel::avx2: return {kernels::steps_avx2, kernels::layout_avx2};
    case kernel::avx512: return {kernels::steps_avx512, kernels::layout_avx512};
    case kernel::scalar: break;
    }
    return {kernels::steps_scalar, kernels::layout_scalar};
}

// The vector kernels need every component in 0..63.
kernel usable(kernel k, const palette_bytes& palette)
{
    std::uint8_t all = 0;
    for (const std::uint8_t v : palette)
        all |= v;
    return all < 64 && kernel_supported(k) ? k : kernel::scalar;
}

}  // namespace

void build_step_maps(const palette_bytes& palette, step_map& lighter_step, step_map& darker_step, kernel k)
{
    entry(usable(k, palette)).steps(palette.data(), lighter_step.data(), darker_step.data());
}

void generate_shade_table(const palette_bytes& palette, table_bytes& table, kernel k)
{
    const kernel_entry run = entry(usable(k, palette));
    step_map lighter_step, darker_step;
    run.steps(palette.data(), lighter_step.data(), darker_step.data());
    run.layout(palette.data(), lighter_step.data(), darker_step.data(), table.data());
}

}  // namespace shadegen
