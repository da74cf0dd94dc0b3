# The npm package, in npm/ of the web build: js/'s module, its declarations
# and README, the header's numbers as constants.js, and shadegen.wasm, the
# library with the SSE4.1 kernel through WebAssembly SIMD, built standalone:
# no JavaScript of emscripten's, one import (told when memory grows), the
# library's calls, malloc and free. `npm pack` in that folder packs it.

file(READ ${PROJECT_SOURCE_DIR}/js/package.json npm_manifest)
string(JSON npm_version GET "${npm_manifest}" version)
if(NOT npm_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "js/package.json is version ${npm_version}, the library ${PROJECT_VERSION}: make them one")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/js/package.json)

set(npm_dir ${PROJECT_BINARY_DIR}/npm)
set(npm_exports ${shadegen_api_calls} malloc free)
list(TRANSFORM npm_exports PREPEND _)
string(REPLACE ";" "," npm_exports "${npm_exports}")
add_executable(shadegen-npm ${core_sources} src/library/shadegen.cpp src/shading/kernels/steps_sse41.cpp
    src/shading/kernels/layout_sse41.cpp)
target_include_directories(shadegen-npm PRIVATE include src)
target_link_libraries(shadegen-npm PRIVATE shadegen_warnings)
target_compile_options(shadegen-npm PRIVATE -O3 -fno-exceptions -fno-rtti -msimd128 -msse4.1)
target_link_options(shadegen-npm PRIVATE -Os -msimd128 --no-entry -sSTANDALONE_WASM=1 -sEXPORTED_FUNCTIONS=${npm_exports}
    -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB -sABORTING_MALLOC=0)
set_target_properties(shadegen-npm PROPERTIES OUTPUT_NAME shadegen SUFFIX .wasm RUNTIME_OUTPUT_DIRECTORY ${npm_dir})

string(REGEX MATCHALL "SHADEGEN_[A-Z0-9_]+ = [0-9]+" npm_constants "${header_text}")
list(TRANSFORM npm_constants REPLACE " = " ": ")
list(JOIN npm_constants ",\n  " npm_constants)
file(CONFIGURE OUTPUT ${npm_dir}/constants.js CONTENT
    "// The numbers of include/shadegen.h: statuses, formats, sizes. Made by CMake.\nexport default Object.freeze({\n  ${npm_constants},\n});\n")

set(npm_files js/shadegen.js js/shadegen.d.ts js/package.json js/README.md)
list(TRANSFORM npm_files PREPEND ${PROJECT_SOURCE_DIR}/)
add_custom_target(npm-package ALL
    COMMAND ${CMAKE_COMMAND} -E copy ${npm_files} ${npm_dir}
    DEPENDS shadegen-npm ${npm_files}
    COMMENT "The npm package, in ${npm_dir}")
