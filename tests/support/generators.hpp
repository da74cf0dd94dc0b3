#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "shading/shade_table.hpp"

namespace shadegen::testing {

struct generated {
    step_map lighter_step{}, darker_step{};
    table_bytes table{};
};

// One way of turning a palette into step maps and a table.
struct generator {
    std::string name;
    std::function<generated(const working_palette& palette)> run;
};

inline void PrintTo(const generator& g, std::ostream* os) { *os << g.name; }

// The reference, then every kernel this build has that this processor runs.
std::vector<generator> all_generators();

}  // namespace shadegen::testing
