// Time to build one whole shading table (step maps, ramps, table) from a
// palette: the plain reference against the fast core with each kernel this
// processor runs. After the usual report, the ratio reference / fast for
// every palette and kernel, from this same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <array>

#include "shading/reference.hpp"
#include "shading/shade_table.hpp"

namespace {

using shadegen::working_palette;
using values = std::array<std::uint8_t, shadegen::palette_size>;

working_palette six_bit(const values& v)
{
    working_palette p;
    shadegen::working_palette::from_six_bit(v, p);
    return p;
}

values random_values()
{
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> component(0, 63);
    values p{};
    for (auto& v : p)
        v = static_cast<std::uint8_t>(component(rng));
    return p;
}

working_palette random_palette() { return six_bit(random_values()); }

// 16 families of 16 shades, each from near black through its hue to near white.
working_palette ramp_palette()
{
    values p{};
    for (int f = 0; f < 16; ++f)
        for (int s = 0; s < 16; ++s)
            for (int j = 0; j < 3; ++j) {
                const int hue = 20 + (f * (j + 3) * 7) % 40;
                const int v = s < 10 ? 2 + (hue - 2) * s / 10 : hue + (63 - hue) * (s - 9) / 7;
                p[static_cast<std::size_t>(3 * (16 * f + s) + j)] = static_cast<std::uint8_t>(v);
            }
    return six_bit(p);
}

// Eight colours, each repeated 32 times.
working_palette few_colours_palette()
{
    const values random = random_values();
    values p{};
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = random[(i / 3 % 8) * 3 + i % 3];
    return six_bit(p);
}

const std::vector<std::pair<std::string, working_palette>>& palettes()
{
    static const std::vector<std::pair<std::string, working_palette>> all = {
        {"random", random_palette()}, {"ramps", ramp_palette()}, {"few_colours", few_colours_palette()}};
    return all;
}

void run_reference(benchmark::State& state, const working_palette& palette)
{
    const auto tables = std::make_unique<shadegen::reference::tables>();
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): how the library counts
        shadegen::reference::generate(palette, *tables);
        benchmark::DoNotOptimize(tables->shade_table.data());
        benchmark::ClobberMemory();
    }
}

void run_fast(benchmark::State& state, const working_palette& palette, const shadegen::kernel& k)
{
    const auto table = std::make_unique<shadegen::table_bytes>();
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): how the library counts
        shadegen::generate_shade_table(palette, *table, k);
        benchmark::DoNotOptimize(table->data());
        benchmark::ClobberMemory();
    }
}

// The table of the palette's first 16 colours alone, as a small palette is
// tabled: the padding it takes costs next to nothing beside the table.
void run_first_16(benchmark::State& state, const working_palette& palette, const shadegen::kernel& k)
{
    const auto table = std::make_unique<shadegen::table_bytes>();
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): how the library counts
        shadegen::generate_shade_table_n(palette, 16, *table, k);
        benchmark::DoNotOptimize(table->data());
        benchmark::ClobberMemory();
    }
}

// The two parts of a table apart: both step maps, and the layout of the
// table from them.
void run_steps(benchmark::State& state, const working_palette& palette, const shadegen::kernel& k)
{
    shadegen::step_map lighter, darker;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): how the library counts
        k.steps(palette.data(), lighter.data(), darker.data());
        benchmark::DoNotOptimize(lighter.data());
        benchmark::DoNotOptimize(darker.data());
        benchmark::ClobberMemory();
    }
}

void run_layout(benchmark::State& state, const working_palette& palette, const shadegen::kernel& k)
{
    shadegen::step_map lighter, darker;
    k.steps(palette.data(), lighter.data(), darker.data());
    const auto table = std::make_unique<shadegen::table_bytes>();
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): how the library counts
        k.layout(palette.data(), lighter.data(), darker.data(), table->data());
        benchmark::DoNotOptimize(table->data());
        benchmark::ClobberMemory();
    }
}

// Passes every result on to the console and keeps each one's times; with
// --benchmark_repetitions the ratios are of medians, which a busy machine
// disturbs least.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration)
                seconds_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")  // all there is with --benchmark_report_aggregates_only
                seconds_[run.run_name.function_name] = {run.GetAdjustedRealTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratios(const std::vector<const shadegen::kernel*>& kernels) const
    {
        std::printf("\nreference / fast, from this run:\n%-12s", "palette");
        for (const auto* const k : kernels)
            std::printf(" %10s", k->name);
        std::printf("\n");
        for (const auto& [name, palette] : palettes()) {
            const auto reference = seconds_.find("reference/" + name);
            if (reference == seconds_.end())
                continue;
            const double reference_time = median(reference->second);
            std::printf("%-12s", name.c_str());
            for (const auto* const k : kernels) {
                const auto fast = seconds_.find(std::string("fast/") + k->name + "/" + name);
                if (fast == seconds_.end())
                    std::printf(" %10s", "-");
                else
                    std::printf(" %9.1fx", reference_time / median(fast->second));
            }
            std::printf("\n");
        }
    }

private:
    static double median(std::vector<double> times)
    {
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }

    std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace

int main(int argc, char** argv)
{
    std::vector<const shadegen::kernel*> kernels;
    for (const shadegen::kernel& k : shadegen::all_kernels())
        if (k.supported())
            kernels.push_back(&k);

    for (const auto& [name, palette] : palettes()) {
        benchmark::RegisterBenchmark(("reference/" + name).c_str(), run_reference, palette)
            ->Unit(benchmark::kMicrosecond);
        for (const auto* const k : kernels)
            benchmark::RegisterBenchmark((std::string("fast/") + k->name + "/" + name).c_str(), run_fast, palette, *k)
                ->Unit(benchmark::kMicrosecond);
    }
    for (const auto* const k : kernels)
        benchmark::RegisterBenchmark((std::string("first16/") + k->name + "/random").c_str(), run_first_16,
                                     palettes().front().second, *k)
            ->Unit(benchmark::kMicrosecond);
    // The parts, after the wholes, for the vector kernels.
    for (const auto& [name, palette] : palettes())
        for (const auto* const k : kernels) {
            if (k == kernels.front())
                continue;
            benchmark::RegisterBenchmark((std::string("steps/") + k->name + "/" + name).c_str(), run_steps, palette, *k)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((std::string("layout/") + k->name + "/" + name).c_str(), run_layout, palette,
                                         *k)
                ->Unit(benchmark::kMicrosecond);
        }

    // Repetitions are run in a random order across all the benchmarks, so
    // that a burst of load on a shared machine falls on a few repetitions
    // of many benchmarks, which the medians drop, rather than on all of
    // one. A later --benchmark_enable_random_interleaving=false overrides it.
    std::vector<char*> arguments(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios(kernels);
    benchmark::Shutdown();
    return 0;
}
