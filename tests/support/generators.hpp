#pragma once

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
    generated (*run)(const palette_bytes& palette);
};

inline void PrintTo(const generator& g, std::ostream* os) { *os << g.name; }

// Every generator this build has, the reference first.
std::vector<generator> all_generators();

}  // namespace shadegen::testing
