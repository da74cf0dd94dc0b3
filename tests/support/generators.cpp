#include "generators.hpp"

#include <memory>

#include "shading/reference.hpp"

namespace shadegen::testing {
namespace {

generated run_reference(const palette_bytes& palette)
{
    const auto t = std::make_unique<reference::tables>();
    reference::generate(palette, *t);
    return {t->lighter_step, t->darker_step, t->shade_table};
}

}  // namespace

std::vector<generator> all_generators()
{
    return {{"reference", run_reference}};
}

}  // namespace shadegen::testing
