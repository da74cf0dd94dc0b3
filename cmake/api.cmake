# The library's calls, read from the one place they are declared: every
# "SHADEGEN_API <type> shadegen_<name>(" in include/shadegen.h. Everything
# else that lists them is made from this list (the Windows definition file,
# the manual's aliases, the web modules' exports) or checked against it
# (the manual page and the exported symbols, in tests).
#
# Include it from any CMake code, script mode too: it sets shadegen_api_calls.

get_filename_component(shadegen_api_header ${CMAKE_CURRENT_LIST_DIR}/../include/shadegen.h ABSOLUTE)
file(READ ${shadegen_api_header} shadegen_api_text)
string(REGEX MATCHALL "SHADEGEN_API[^;{}()]*[ *]shadegen_[a-z0-9_]+\\(" shadegen_api_declarations
    "${shadegen_api_text}")
set(shadegen_api_calls)
foreach(declaration IN LISTS shadegen_api_declarations)
    string(REGEX REPLACE ".*[ *](shadegen_[a-z0-9_]+)\\($" "\\1" call "${declaration}")
    list(APPEND shadegen_api_calls ${call})
endforeach()
if(NOT shadegen_api_calls)
    message(FATAL_ERROR "no SHADEGEN_API declarations found in ${shadegen_api_header}")
endif()
# A changed header lists its calls anew.
if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${shadegen_api_header})
endif()
unset(shadegen_api_text)
unset(shadegen_api_declarations)
