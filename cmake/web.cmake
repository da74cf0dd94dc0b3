# The core compiled to WebAssembly with emscripten, twice: with the scalar
# kernel, and with the SSE4.1 kernel through 128-bit WebAssembly SIMD. There
# is no run-time processor check there, so the kernel is chosen when a module
# is built, and the page loads the SIMD module where the browser has SIMD.
# Each module embeds its WebAssembly in its JavaScript (SINGLE_FILE), and
# runs in the page's worker, which starts from a string the page loads as a
# script, so the page needs no server and works opened straight from disk.
#
# The site, in site/ of the build folder: index.html, its scripts and style,
# the sample image as a script, and the worker with each module.

# What the modules export: the library's calls, from the one list of them,
# and the page's own functions in src/web/module.cpp.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/web/module.cpp web_declarations REGEX "^SHADEGEN_WEB ")
set(web_functions ${shadegen_api_calls} malloc free)
foreach(declaration IN LISTS web_declarations)
    string(REGEX REPLACE ".*[ *](shadegen_web_[a-z0-9_]+)\\(.*" "\\1" call "${declaration}")
    list(APPEND web_functions ${call})
endforeach()
list(TRANSFORM web_functions PREPEND _)
string(REPLACE ";" "," web_functions "${web_functions}")

# The header's numbers (statuses, formats, sizes), given to the page as
# Module.constants, so that no number is written twice.
file(READ ${PROJECT_SOURCE_DIR}/include/shadegen.h header_text)
string(REGEX MATCHALL "SHADEGEN_[A-Z0-9_]+ = [0-9]+" header_constants "${header_text}")
list(TRANSFORM header_constants REPLACE " = " ": ")
list(JOIN header_constants ",\n  " header_constants)
set(constants_js ${PROJECT_BINARY_DIR}/constants.js)
file(CONFIGURE OUTPUT ${constants_js} CONTENT
    "// Made by CMake from include/shadegen.h.\nModule.constants = Object.freeze({\n  ${header_constants},\n});\n")

# The table files are made once a palette, not in a loop: compiled for size.
set_source_files_properties(src/table_files/table_files.cpp src/table_files/stored_png.cpp
    PROPERTIES COMPILE_OPTIONS -Os)

function(shadegen_web_module name export_name)
    cmake_parse_arguments(PARSE_ARGV 2 module "" "" "SOURCES;FLAGS")
    add_executable(${name} ${core_sources} src/library/shadegen.cpp src/art/art.cpp src/view/picture.cpp
        src/table_files/table_files.cpp
        src/table_files/stored_png.cpp src/web/module.cpp ${module_SOURCES})
    target_include_directories(${name} PRIVATE include src)
    target_link_libraries(${name} PRIVATE shadegen_warnings)
    # Compiled for speed (compiled for size, the kernels take eight times as
    # long) and linked for size, which keeps that speed.
    target_compile_options(${name} PRIVATE -O3 -fno-exceptions -fno-rtti ${module_FLAGS})
    target_link_options(${name} PRIVATE -Os ${module_FLAGS}
        -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=${export_name}
        -sEXPORTED_FUNCTIONS=${web_functions} -sEXPORTED_RUNTIME_METHODS=HEAPU8,HEAP32,UTF8ToString
        --pre-js ${constants_js} -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB -sABORTING_MALLOC=0 -sFILESYSTEM=0
        -sENVIRONMENT=web,worker,node --no-entry)
    set_target_properties(${name} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/modules
        LINK_DEPENDS ${constants_js})
endfunction()

shadegen_web_module(shadegen-scalar createShadegenScalar)
shadegen_web_module(shadegen-simd createShadegenSimd
    SOURCES src/shading/kernels/steps_sse41.cpp src/shading/kernels/layout_sse41.cpp
    FLAGS -msimd128 -msse4.1)

# The worker with each module, as a string the page loads as a script.
foreach(name simd scalar)
    set(worker_script ${PROJECT_BINARY_DIR}/modules/shadegen-worker-${name}.js)
    add_custom_command(OUTPUT ${worker_script}
        COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:shadegen-${name}> -DWORKER=${PROJECT_SOURCE_DIR}/web/worker.js
            -DOUTPUT=${worker_script} -P ${PROJECT_SOURCE_DIR}/cmake/embed_worker.cmake
        DEPENDS shadegen-${name} ${PROJECT_SOURCE_DIR}/web/worker.js ${PROJECT_SOURCE_DIR}/cmake/embed_worker.cmake
        COMMENT "The page's worker with the ${name} module")
    list(APPEND worker_scripts ${worker_script})
endforeach()

set(site ${PROJECT_BINARY_DIR}/site)
set(page_files web/index.html web/style.css web/page.js web/worker-client.js web/drawing.js web/gpu.js web/report.js
    web/downloads.js web/loading.js web/app.js)
list(TRANSFORM page_files PREPEND ${PROJECT_SOURCE_DIR}/)

# The sample image, as a script the page loads when asked: a page opened
# from disk may not fetch a file beside it.
file(READ ${PROJECT_SOURCE_DIR}/examples/sample.pcx sample_hex HEX)
set(sample_js ${PROJECT_BINARY_DIR}/sample.js)
file(CONFIGURE OUTPUT ${sample_js} CONTENT
    "// examples/sample.pcx, as hex. Made by CMake.\nwindow.shadegenSample = \"${sample_hex}\";\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/sample.pcx)
list(APPEND page_files ${sample_js})
add_custom_target(site ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${site}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND ${CMAKE_COMMAND} -E copy ${page_files} ${worker_scripts} ${site}
    DEPENDS ${worker_scripts} ${page_files}
    COMMENT "The site, in ${site}")

# The modules alone, under node, against tables the native shadegen made
# (SHADEGEN_NATIVE: a folder of them; without it those tests say so and are
# skipped).
if(SHADEGEN_TESTS)
    enable_testing()
    find_program(NODE node REQUIRED)
    add_test(NAME Web.ModulesMatchTheNativeTables
        COMMAND ${NODE} --test ${PROJECT_SOURCE_DIR}/web/test/module.test.mjs)
    set_tests_properties(Web.ModulesMatchTheNativeTables PROPERTIES
        ENVIRONMENT "SHADEGEN_MODULES=${PROJECT_BINARY_DIR}/modules;SHADEGEN_SAMPLE=${PROJECT_SOURCE_DIR}/examples/sample.pcx")
endif()
