# Everything that lists the library's calls against the one list, the
# header's declarations, naming each call that is missing or extra.
#
#   cmake -DMANUAL=man/shadegen.3 -P check_api.cmake
#       the manual's NAME section and a section of its own for each call
#   cmake -DLIBRARY=libshadegen.so.1 -DNM=nm -P check_api.cmake
#   cmake -DLIBRARY=libshadegen.dll -DOBJDUMP=objdump -P check_api.cmake
#       the names the shared library exports, exactly the calls
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/api.cmake)

set(problems)

if(MANUAL)
    file(READ ${MANUAL} manual)
    string(REGEX MATCH "\\.SH NAME\n([^.]|\\.[^S])*" name_section "${manual}")
    string(REGEX MATCHALL "shadegen_[a-z0-9_]+" named "${name_section}")
    string(REGEX MATCHALL "\n\\.SS [^\n]*" section_lines "${manual}")
    string(REGEX MATCHALL "shadegen_[a-z0-9_]+" sectioned "${section_lines}")
    foreach(call IN LISTS shadegen_api_calls)
        if(NOT call IN_LIST named)
            list(APPEND problems "${MANUAL}: ${call} is not in the NAME section")
        endif()
        if(NOT call IN_LIST sectioned)
            list(APPEND problems "${MANUAL}: ${call} has no .SS section")
        endif()
    endforeach()
    foreach(call IN LISTS named sectioned)
        if(NOT call IN_LIST shadegen_api_calls)
            list(APPEND problems "${MANUAL}: ${call} is not a call the header declares")
        endif()
    endforeach()
endif()

if(LIBRARY)
    if(NM)
        execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL "[^\n]+ [A-Za-z] ([^\n]+)" lines "${symbols}")
        set(exported)
        foreach(line IN LISTS lines)
            string(REGEX REPLACE ".* [A-Za-z] " "" name "${line}")
            list(APPEND exported ${name})
        endforeach()
    elseif(OBJDUMP)
        execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\] [^\n]+\n)*)" table "${dump}")
        # One "[   n] name" line a name: the brackets go before it becomes a
        # list, where CMake would take them for quoting.
        string(REGEX REPLACE "[ \t]+\\[[ 0-9]+\\] " "" names "${CMAKE_MATCH_1}")
        string(STRIP "${names}" names)
        string(REPLACE "\n" ";" exported "${names}")
    else()
        message(FATAL_ERROR "LIBRARY needs NM or OBJDUMP")
    endif()
    foreach(call IN LISTS shadegen_api_calls)
        if(NOT call IN_LIST exported)
            list(APPEND problems "${LIBRARY} does not export ${call}")
        endif()
    endforeach()
    foreach(name IN LISTS exported)
        if(NOT name IN_LIST shadegen_api_calls)
            list(APPEND problems "${LIBRARY} exports ${name}, which the header does not declare")
        endif()
    endforeach()
endif()

if(problems)
    list(JOIN problems "\n" text)
    message(FATAL_ERROR "${text}")
endif()
list(LENGTH shadegen_api_calls count)
message(STATUS "all ${count} calls agree: ${shadegen_api_calls}")
