/*
 * Lists every way of producing step maps and a shade table as named generators, so that tests can
 * run them all on the same palette and compare the results. The reference comes first, followed by
 * one generator for each kernel that reports itself supported.
 */
#include "generators.hpp"

#include <memory>

#include "shading/reference.hpp"

namespace shadegen::testing {
namespace {

generated run_reference(const working_palette& palette)
{
    const auto t = std::make_unique<reference::tables>();
    reference::generate(palette, *t);
    return {t->lighter_step, t->darker_step, t->shade_table};
}

}  // namespace

std::vector<generator> all_generators()
{
    std::vector<generator> all = {{"reference", run_reference}};
    for (const kernel& k : all_kernels()) {
        if (!k.supported())
            continue;
        std::string name = "fast_";
        // The name is the kernel's name with its dots removed, so a kernel "a.b" becomes
        // "fast_ab".
        for (const char* c = k.name; *c != '\0'; ++c)
            if (*c != '.')
                name += *c;
        all.push_back({name, [&k](const working_palette& palette) {
                           generated out;
                           build_step_maps(palette, out.lighter_step, out.darker_step, k);
                           generate_shade_table(palette, out.table, k);
                           return out;
                       }});
    }
    return all;
}

}  // namespace shadegen::testing
