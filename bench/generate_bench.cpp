// Time to build one whole shading table (step maps, ramps, table) from a
// palette: the plain reference against the fast core with each kernel this
// processor runs. After the usual report, the ratio reference / fast for
// every palette and kernel, from this same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "shading/reference.hpp"
#include "shading/shade_table.hpp"

namespace {

using shadegen::palette_bytes;

palette_bytes random_palette()
{
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> component(0, 63);
    palette_bytes p{};
    for (auto& v : p)
        v = static_cast<std::uint8_t>(component(rng));
    return p;
}

// 16 families of 16 shades, each from near black through its hue to near white.
palette_bytes ramp_palette()
{
    palette_bytes p{};
    for (int f = 0; f < 16; ++f)
        for (int s = 0; s < 16; ++s)
            for (int j = 0; j < 3; ++j) {
                const int hue = 20 + (f * (j + 3) * 7) % 40;
                const int v = s < 10 ? 2 + (hue - 2) * s / 10 : hue + (63 - hue) * (s - 9) / 7;
                p[static_cast<std::size_t>(3 * (16 * f + s) + j)] = static_cast<std::uint8_t>(v);
            }
    return p;
}

// Eight colours, each repeated 32 times.
palette_bytes few_colours_palette()
{
    const palette_bytes random = random_palette();
    palette_bytes p{};
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = random[(i / 3 % 8) * 3 + i % 3];
    return p;
}

const std::vector<std::pair<std::string, palette_bytes>>& palettes()
{
    static const std::vector<std::pair<std::string, palette_bytes>> all = {
        {"random", random_palette()}, {"ramps", ramp_palette()}, {"few_colours", few_colours_palette()}};
    return all;
}

void run_reference(benchmark::State& state, const palette_bytes& palette)
{
    const auto tables = std::make_unique<shadegen::reference::tables>();
    for (auto _ : state) {
        shadegen::reference::generate(palette, *tables);
        benchmark::DoNotOptimize(tables->shade_table.data());
        benchmark::ClobberMemory();
    }
}

void run_fast(benchmark::State& state, const palette_bytes& palette, shadegen::kernel k)
{
    const auto table = std::make_unique<shadegen::table_bytes>();
    for (auto _ : state) {
        shadegen::generate_shade_table(palette, *table, k);
        benchmark::DoNotOptimize(table->data());
        benchmark::ClobberMemory();
    }
}

// Passes every result on to the console and keeps each one's time.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratios(const std::vector<shadegen::kernel>& kernels) const
    {
        std::printf("\nreference / fast, from this run:\n%-12s", "palette");
        for (const auto k : kernels)
            std::printf(" %10s", shadegen::kernel_name(k));
        std::printf("\n");
        for (const auto& [name, palette] : palettes()) {
            const auto reference = seconds_.find("reference/" + name);
            if (reference == seconds_.end())
                continue;
            std::printf("%-12s", name.c_str());
            for (const auto k : kernels) {
                const auto fast = seconds_.find(std::string("fast/") + kernel_name(k) + "/" + name);
                if (fast == seconds_.end())
                    std::printf(" %10s", "-");
                else
                    std::printf(" %9.1fx", reference->second / fast->second);
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv)
{
    std::vector<shadegen::kernel> kernels;
    for (const auto k : {shadegen::kernel::scalar, shadegen::kernel::sse41, shadegen::kernel::avx2,
                         shadegen::kernel::avx512})
        if (shadegen::kernel_supported(k))
            kernels.push_back(k);

    for (const auto& [name, palette] : palettes()) {
        benchmark::RegisterBenchmark(("reference/" + name).c_str(), run_reference, palette)
            ->Unit(benchmark::kMicrosecond);
        for (const auto k : kernels)
            benchmark::RegisterBenchmark((std::string("fast/") + kernel_name(k) + "/" + name).c_str(), run_fast,
                                         palette, k)
                ->Unit(benchmark::kMicrosecond);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios(kernels);
    benchmark::Shutdown();
    return 0;
}
