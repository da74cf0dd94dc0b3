#include "shading/kernel_list.hpp"

namespace shadegen {
namespace {

bool always() { return true; }

#if defined(__x86_64__) || defined(_M_X64)
// The processor's features as the operating system enables them: a virtual
// machine or valgrind may offer fewer than the chip has.
bool has_sse41() { return __builtin_cpu_supports("sse4.1"); }
bool has_avx2() { return __builtin_cpu_supports("avx2"); }
bool has_avx512() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"); }

constexpr kernel kernel_list[] = {
    {"scalar", always, kernels::steps_scalar, kernels::layout_scalar},
    {"sse4.1", has_sse41, kernels::steps_sse41, kernels::layout_sse41},
    {"avx2", has_avx2, kernels::steps_avx2, kernels::layout_avx2},
    {"avx512", has_avx512, kernels::steps_avx512, kernels::layout_avx512},
};
#elif defined(__wasm_simd128__)
// WebAssembly has no run-time check: a module built with 128-bit SIMD (the
// SSE4.1 kernel, through the compiler's SSE emulation) runs only where the
// browser has it, and the page loads the other module elsewhere.
constexpr kernel kernel_list[] = {
    {"scalar", always, kernels::steps_scalar, kernels::layout_scalar},
    {"sse4.1", always, kernels::steps_sse41, kernels::layout_sse41},
};
#else
constexpr kernel kernel_list[] = {
    {"scalar", always, kernels::steps_scalar, kernels::layout_scalar},
};
#endif

}  // namespace

std::span<const kernel> all_kernels() { return kernel_list; }

const kernel& best_kernel()
{
    for (std::size_t i = std::size(kernel_list); i-- > 1;)
        if (kernel_list[i].supported())
            return kernel_list[i];
    return kernel_list[0];
}

const kernel* find_kernel(std::string_view name)
{
    for (const kernel& k : kernel_list)
        if (name == k.name)
            return &k;
    return nullptr;
}

}  // namespace shadegen
