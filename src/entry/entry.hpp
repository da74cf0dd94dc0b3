#pragma once

// Each program's own entry, called by the platform's: `argv` holds the
// arguments as UTF-8, argv[0] the name the program was invoked by.
int program_main(int argc, char** argv);
