// On POSIX systems the arguments arrive as they are.
#include "entry/entry.hpp"

int main(int argc, char** argv) { return program_main(argc, argv); }
