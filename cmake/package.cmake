# The product version and the release package (Windows build).
#
# The version is the project's (project(Dorvex VERSION ...) in CMakeLists.txt),
# set nowhere else: generated/dorvex_version.h hands it to the program
# (DORVEX_VERSION_TEXT) and to the version resource of Dorvex.exe, and it
# names the package.
#
# `cmake --build --preset windows --target package` makes
# build/windows/Dorvex-VERSION-win64.zip: one folder of that name holding
# Dorvex.exe, every language module the build makes, the help file when the
# build makes one, plugins/webp.spi, plugins/heif.spi, ReadMe.txt and the
# licence texts of the libraries linked into them.

set(DORVEX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(res/dorvex_version.h.in ${DORVEX_GENERATED_DIR}/dorvex_version.h @ONLY)
target_include_directories(dorvex PUBLIC ${DORVEX_GENERATED_DIR})
# windres leaves no dependency file, so the resource names its header here.
set_source_files_properties(res/dorvex.rc PROPERTIES OBJECT_DEPENDS ${DORVEX_GENERATED_DIR}/dorvex_version.h)

set(DORVEX_PACKAGE_NAME Dorvex-${PROJECT_VERSION}-win64)

install(TARGETS Dorvex RUNTIME DESTINATION .)
install(TARGETS webp_spi heif_spi LIBRARY DESTINATION plugins)
# Windows 7's Notepad shows only CR LF line ends.
configure_file(packaging/ReadMe.txt ${CMAKE_BINARY_DIR}/packaging/ReadMe.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ReadMe.txt DESTINATION .)

# Licence texts, from Debian's packages and the source packages scripts/setup
# unpacks: zlib, libjpeg-turbo and libdeflate are in Dorvex.exe, libwebp in
# webp.spi, libheif and libde265 (LGPL: the licence text and Debian's list of
# their copyright holders) and dav1d in heif.spi, the MinGW-w64 runtime (with
# winpthreads) in all three. They get CR LF line ends too.
set(deps_src ${CMAKE_SOURCE_DIR}/build/deps/src)
foreach(licence
        "zlib.txt|/usr/share/doc/libz-mingw-w64-dev/copyright"
        "libjpeg-turbo-LICENSE.txt|${deps_src}/libjpeg-turbo-*/LICENSE.md"
        "libjpeg-turbo-README.ijg.txt|${deps_src}/libjpeg-turbo-*/README.ijg"
        "libwebp.txt|${deps_src}/libwebp-*/COPYING"
        "libwebp-PATENTS.txt|${deps_src}/libwebp-*/PATENTS"
        "libdeflate.txt|${deps_src}/libdeflate-*/COPYING"
        "libheif.txt|${deps_src}/libheif-*/COPYING"
        "libheif-copyright.txt|${deps_src}/libheif-*/debian/copyright"
        "libde265.txt|${deps_src}/libde265-*/COPYING"
        "libde265-copyright.txt|${deps_src}/libde265-*/debian/copyright"
        "dav1d.txt|${deps_src}/dav1d-*/COPYING"
        "mingw-w64.txt|/usr/share/doc/mingw-w64-x86-64-dev/copyright")
    string(REPLACE "|" ";" licence "${licence}")
    list(GET licence 0 name)
    list(GET licence 1 pattern)
    file(GLOB found ${pattern})
    list(LENGTH found count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "licence text ${pattern} not found (exactly once): run ./scripts/setup")
    endif()
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${found})
    file(READ ${found} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_BINARY_DIR}/packaging/licences/${name} "${text}")
    install(FILES ${CMAKE_BINARY_DIR}/packaging/licences/${name} DESTINATION licences)
endforeach()

# At the end of the configuration, so that modules and the help file defined
# after this file count too: every language module (target lang_NAME), and
# bin/Dorvex.chm when a target dorvex_help (part of the default build) makes it.
function(dorvex_package_late_files)
    get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        if(target MATCHES "^lang_")
            install(FILES $<TARGET_FILE:${target}> DESTINATION .)
        endif()
    endforeach()
    if(TARGET dorvex_help)
        install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Dorvex.chm DESTINATION .)
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL dorvex_package_late_files)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Dorvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${DORVEX_PACKAGE_NAME})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
include(CPack)
