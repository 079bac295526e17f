# End-to-end tests that need a Wine prefix and a display of their own, so
# that they cannot disturb the other tests' prefix and single display: each
# test program is run by its script, which sets both up.
#   package_tests      the release package unpacked into a fresh prefix
#   monitor_tests      changes on a real desktop of two or three monitors (Xephyr)

# dorvex_scripted_test(name script [arguments]): a test program of the .cpp
# files beside the script, which CTest runs as `bash script BUILD_DIR arguments`.
function(dorvex_scripted_test name script)
    get_filename_component(dir ${script} DIRECTORY)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE dorvex_test_support gtest_main gtest)
    add_dependencies(${name} Dorvex dorvexini)
    add_test(NAME ${name} COMMAND bash ${CMAKE_SOURCE_DIR}/${script} ${CMAKE_BINARY_DIR} ${ARGN})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()

dorvex_scripted_test(package_tests tests/package/run.sh ${DORVEX_PACKAGE_NAME})
target_sources(package_tests PRIVATE tests/e2e/webp_pictures.cpp)
target_link_libraries(package_tests PRIVATE webp_libraries version)
add_dependencies(package_tests webp_spi)
# It shows HEIF pictures that the heif_pictures test makes.
set_tests_properties(package_tests PROPERTIES FIXTURES_REQUIRED heif_pictures)

dorvex_scripted_test(monitor_tests tests/monitors/run.sh)

# dpi_tests           the windows at 96, 120, 144 and 192 dpi, one prefix each
dorvex_scripted_test(dpi_tests tests/dpi/run.sh)
target_sources(dpi_tests PRIVATE tests/ui/ui_session.cpp)
target_include_directories(dpi_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
