# Installing, and the packages made from what is installed.
#
# The library as a system installs one: the header, the shared library for
# programs to run with, and for building against them a static library, a
# CMake package (find_package(shadegen 1 CONFIG) gives shadegen::shadegen
# and shadegen::shadegen_static) and a pkg-config file. Then the programs
# and the manual pages. Components: programs, runtime (the shared library)
# and development (everything for building against it).

include(CMakePackageConfigHelpers)

if(SHADEGEN_PROGRAMS)
    install(TARGETS shadegen shadetable RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
    if(NOT WIN32)
        install(FILES man/shadegen.1 man/shadetable.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
    endif()
endif()
if(SHADEGEN_VIEW)
    install(TARGETS shadeview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
    install(FILES man/shadeview.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
endif()

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/shadegen)
install(TARGETS ${library_targets} EXPORT shadegen_targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES include/shadegen.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT shadegen_targets NAMESPACE shadegen:: FILE shadegenTargets.cmake
    DESTINATION ${package_dir} COMPONENT development)
configure_package_config_file(cmake/shadegenConfig.cmake.in ${PROJECT_BINARY_DIR}/shadegenConfig.cmake
    INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/shadegenConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/shadegenConfig.cmake ${PROJECT_BINARY_DIR}/shadegenConfigVersion.cmake
    DESTINATION ${package_dir} COMPONENT development)

# The pkg-config file finds the prefix from where it lies, so the tree can
# be installed under any prefix. With --static it gives what linking the
# static library needs: SHADEGEN_STATIC, so that on Windows the header
# declares plain calls, not calls imported from the DLL.
file(RELATIVE_PATH pkgconfig_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" pkgconfig_to_prefix "${pkgconfig_to_prefix}")
configure_file(cmake/shadegen.pc.in ${PROJECT_BINARY_DIR}/shadegen.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/shadegen.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

if(NOT WIN32)
    install(FILES man/shadegen.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT development)
    # "man shadegen_table" and the like find the one page.
    foreach(call IN LISTS shadegen_api_calls)
        file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/man3/${call}.3 CONTENT ".so man3/shadegen.3\n")
        install(FILES ${PROJECT_BINARY_DIR}/man3/${call}.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
            COMPONENT development)
    endforeach()
endif()

# Debian packages, split as Debian splits a library: cpack -G DEB in the
# build directory makes shadegen (the programs), libshadegen1 (the shared
# library) and libshadegen-dev (header, static library, CMake and pkg-config
# files, manual).
set(CPACK_PACKAGE_NAME shadegen)
set(CPACK_PACKAGE_VENDOR "shadegen")
# Each package's summary is the first line of its own description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY IGNORE)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "shadegen developers <shadegen@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs runtime development)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME shadegen)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "shading tables for 256-colour palettes, and a preview of them
shadegen reads the palette at the end of a 256-colour PCX image and writes
shades.dat, a 256 x 256 table of lighter and darker palette colours for each
colour. shadetable makes the same table from any palette file (GIMP,
JASC-PAL, hex, Adobe, RIFF, PNG, GIF, BMP, Aseprite and more) and writes it
as engines and shaders load it: raw, PNG textures, a C header or JSON.
shadeview draws the table and an image through it as a PNG picture and
reports on the palette.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libshadegen${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "shading tables for 256-colour palettes (shared library)
libshadegen makes the shading table of a 256-colour palette, the table the
shadegen program writes, from C or C++ in one call.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libshadegen-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "libshadegen${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "shading tables for 256-colour palettes (development files)
The header, the static library, the CMake package, the pkg-config file and
the manual for building programs with libshadegen.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    # One zip for Windows: cpack in the build directory makes
    # shadegen-VERSION-win64.zip with the programs, a sample PCX, the DLL, its import
    # libraries for MinGW and Microsoft's linker, the static library, the
    # header, the browser page and a README with Windows' line ends.
    include(cmake/windows.cmake)
    option(SHADEGEN_WINDOWS_PAGE "Put the browser page (built with emscripten) in the zip" ON)
    set(readme ${PROJECT_BINARY_DIR}/windows/README.txt)
    configure_file(packaging/windows/README.txt ${readme} @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${readme} examples/sample.pcx DESTINATION . COMPONENT programs)
    if(SHADEGEN_SHARED)
        install(FILES ${SHADEGEN_MSVC_IMPORT_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
    endif()
    if(SHADEGEN_WINDOWS_PAGE)
        shadegen_windows_page(page_dir)
        install(DIRECTORY ${page_dir}/ DESTINATION page COMPONENT programs)
    endif()
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME shadegen-${PROJECT_VERSION}-win64)
    set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
    set(CPACK_GENERATOR DEB)
endif()
include(CPack)
