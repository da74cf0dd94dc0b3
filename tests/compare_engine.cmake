# The example engine, linked with the library, and the shadegen program make
# the same table from the sample.
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${emulator} ${SHADEGEN} ${SAMPLE} WORKING_DIRECTORY ${WORK} COMMAND_ERROR_IS_FATAL ANY
    OUTPUT_QUIET)
execute_process(COMMAND ${emulator} ${ENGINE} ${SAMPLE} ${WORK}/engine.dat COMMAND_ERROR_IS_FATAL ANY
    OUTPUT_VARIABLE printed)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/engine.dat ${WORK}/shades.dat
    RESULT_VARIABLE different)
if(different)
    message(FATAL_ERROR "the engine's table is not shadegen's shades.dat")
endif()
if(NOT printed MATCHES "pixel +[0-9]+:  -8 -> +[0-9]+")
    message(FATAL_ERROR "the engine printed no shaded pixels:\n${printed}")
endif()
