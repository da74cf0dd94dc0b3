/* Status numbers as a C program has them: any int, whether the library
   knows it or not. */
#include <shadegen.h>

const char* message_of_number(int status) { return shadegen_status_message((shadegen_status)status); }
