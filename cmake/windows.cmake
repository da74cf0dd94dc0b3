# What Windows users and developers look for in the programs and the DLL:
# version information, a manifest for the program, a definition file made
# from the list of calls, and an import library for Microsoft's linker
# beside MinGW's.
include_guard(GLOBAL)
enable_language(RC)

# Version information (and for a program, its manifest) compiled into
# `target`, whose file is called `file_name`.
function(shadegen_windows_resources target file_name file_type description)
    set(SHADEGEN_WINDOWS_NAME ${target})
    set(SHADEGEN_WINDOWS_FILE_NAME ${file_name})
    set(SHADEGEN_WINDOWS_FILE_TYPE ${file_type})
    set(SHADEGEN_WINDOWS_DESCRIPTION "${description}")
    set(SHADEGEN_WINDOWS_MANIFEST "")
    if(file_type STREQUAL "VFT_APP")
        set(manifest ${PROJECT_BINARY_DIR}/windows/${file_name}.manifest)
        configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/shadegen.exe.manifest ${manifest} @ONLY)
        # Resource 1 of type 24 (RT_MANIFEST): the manifest of a program.
        set(SHADEGEN_WINDOWS_MANIFEST "1 24 \"${manifest}\"")
    endif()
    set(rc ${PROJECT_BINARY_DIR}/windows/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()

function(shadegen_windows_program target)
    shadegen_windows_resources(${target} ${target}.exe VFT_APP
        "shadegen: the shading table of a 256-colour palette")
endfunction()

# The DLL exports exactly the calls the header declares: its definition file
# is made from that list. From the same file the cross toolchain's dlltool
# makes shadegen.lib, the import library Microsoft's linker takes.
function(shadegen_windows_dll target)
    set(def ${PROJECT_BINARY_DIR}/windows/shadegen.def)
    list(JOIN shadegen_api_calls "\n    " exports)
    file(CONFIGURE OUTPUT ${def} CONTENT
        "; Made by CMake from the calls include/shadegen.h declares.\nLIBRARY libshadegen.dll\nEXPORTS\n    ${exports}\n")
    target_sources(${target} PRIVATE ${def})
    # A DLL with its import library, needing no compiler runtime DLL.
    target_link_options(${target} PRIVATE -static-libgcc)
    shadegen_windows_resources(${target} libshadegen.dll VFT_DLL "libshadegen: shading tables for 256-colour palettes")

    string(REGEX REPLACE "gcc(-posix)?$" "dlltool" dlltool_guess "${CMAKE_C_COMPILER}")
    find_program(SHADEGEN_DLLTOOL NAMES ${dlltool_guess} x86_64-w64-mingw32-dlltool dlltool REQUIRED)
    set(msvc_import ${PROJECT_BINARY_DIR}/shadegen.lib)
    add_custom_command(OUTPUT ${msvc_import}
        COMMAND ${SHADEGEN_DLLTOOL} --machine i386:x86-64 --input-def ${def} --dllname libshadegen.dll
            --output-lib ${msvc_import}
        DEPENDS ${def}
        COMMENT "shadegen.lib, the import library for Microsoft's linker")
    add_custom_target(shadegen_msvc_import_library ALL DEPENDS ${msvc_import})
    set(SHADEGEN_MSVC_IMPORT_LIBRARY ${msvc_import} PARENT_SCOPE)
endfunction()

# The browser page, which opens from disk, for the zip: built with
# emscripten as a project of its own beside this one.
function(shadegen_windows_page out_dir)
    set(toolchain /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
    if(NOT EXISTS ${toolchain})
        message(FATAL_ERROR "The zip holds the browser page, which needs emscripten (${toolchain}); "
            "configure with -DSHADEGEN_WINDOWS_PAGE=OFF to leave it out.")
    endif()
    include(ExternalProject)
    set(web ${PROJECT_BINARY_DIR}/web-page)
    set(node_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
    ExternalProject_Add(shadegen_web_page
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${web}
        CMAKE_COMMAND ${node_env} ${CMAKE_COMMAND}
        CMAKE_ARGS -G Ninja -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DCMAKE_BUILD_TYPE=Release -DSHADEGEN_TESTS=OFF
            -DSHADEGEN_WERROR=${SHADEGEN_WERROR}
        BUILD_COMMAND ${node_env} ${CMAKE_COMMAND} --build ${web} --target site
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        USES_TERMINAL_BUILD ON)
    set(${out_dir} ${web}/site PARENT_SCOPE)
endfunction()
