# Native build of the platform-free parts (decoders, resampler, byte formats):
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, libFuzzer
# targets with a bounded run, and benchmarks against the reference libraries.
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(GIF REQUIRED)
find_package(TIFF REQUIRED)
find_package(benchmark REQUIRED)
# libdeflate 1.14 ships no CMake package: a plain imported library.
find_library(DEFLATE_LIBRARY deflate REQUIRED)
find_path(DEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
add_library(libdeflate UNKNOWN IMPORTED)
set_target_properties(libdeflate PROPERTIES IMPORTED_LOCATION ${DEFLATE_LIBRARY}
                      INTERFACE_INCLUDE_DIRECTORIES ${DEFLATE_INCLUDE_DIR})

set(SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
set(WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# The platform-free part of the shared test support: tests/support/*.cpp but _win.
file(GLOB SUPPORT_SOURCES CONFIGURE_DEPENDS tests/support/*.cpp)
list(FILTER SUPPORT_SOURCES EXCLUDE REGEX "_win\\.cpp$")

# The library with its options, which every program linking it takes on, and
# NAME_support, the test support built the same way.
function(dorvex_core_library name)
    add_library(${name} STATIC ${PORTABLE_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ZLIB::ZLIB JPEG::JPEG libdeflate)
    target_compile_options(${name} PUBLIC ${WARNINGS} ${ARGN})
    target_link_options(${name} PUBLIC ${ARGN})
    add_library(${name}_support STATIC ${SUPPORT_SOURCES})
    target_include_directories(${name}_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name}_support PUBLIC ${name})
endfunction()

dorvex_core_library(dorvex_core ${SANITIZE})             # tests
dorvex_core_library(dorvex_core_fuzz ${SANITIZE} -fsanitize=fuzzer-no-link)
dorvex_core_library(dorvex_core_bench -O2 -DNDEBUG)     # benchmarks: no sanitizers

include(cmake/tests.cmake)
dorvex_test_program(core_tests dorvex_core_support core host)
if(TARGET core_tests)
    target_link_libraries(core_tests PRIVATE PNG::PNG GIF::GIF TIFF::TIFF JPEG::JPEG)
    target_compile_definitions(core_tests PRIVATE DORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()

# Fuzz targets: fuzz/NAME.cpp; the test run gives each a bounded run from its
# seed corpus (fuzz/corpus/NAME, if present).
set(DORVEX_FUZZ_SECONDS 30 CACHE STRING "seconds of each bounded fuzz run")
# A crash or sanitizer report fails the run and leaves its input here.
set(FUZZ_CRASHES ${CMAKE_BINARY_DIR}/fuzz-crashes)
file(MAKE_DIRECTORY ${FUZZ_CRASHES})
file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS fuzz/*.cpp)
foreach(src ${FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz_${name} ${src})
    target_link_libraries(fuzz_${name} PRIVATE dorvex_core_fuzz_support)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    file(MAKE_DIRECTORY ${corpus})
    set(seeds)
    if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
        set(seeds ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    endif()
    add_test(NAME fuzz_${name}
             COMMAND fuzz_${name} -max_total_time=${DORVEX_FUZZ_SECONDS} -rss_limit_mb=2048
                     -timeout=10 -artifact_prefix=${FUZZ_CRASHES}/${name}- ${corpus} ${seeds})
    set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 600)
endforeach()

# Benchmarks: bench/NAME.cpp that are not _win; run by hand (see bench/README.md).
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS bench/*.cpp)
list(FILTER BENCH_SOURCES EXCLUDE REGEX "_win\\.cpp$")
foreach(src ${BENCH_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
    target_link_libraries(${name} PRIVATE dorvex_core_bench_support PNG::PNG GIF::GIF TIFF::TIFF JPEG::JPEG
                          benchmark::benchmark)
endforeach()

# Platform-free tools: tools/*.cpp but _win.
file(GLOB TOOL_SOURCES CONFIGURE_DEPENDS tools/*.cpp)
list(FILTER TOOL_SOURCES EXCLUDE REGEX "_win\\.cpp$")
foreach(src ${TOOL_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE dorvex_core)
endforeach()

# No source file includes a header of a higher layer, and no two folders of
# src/ui include each other (layers_checker: the checker's own cases).
add_test(NAME layers COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_layers.py ${CMAKE_SOURCE_DIR}/src)
add_test(NAME layers_checker COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_layers_test.py)
# Every help page is in the help project and its table of contents, and every
# link between the pages leads somewhere.
add_test(NAME help_pages COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_help.py ${CMAKE_SOURCE_DIR}/help)
