# Test programs. Each one runs all its cases in one process: a Wine start costs
# about a second. Windows programs run under Wine through the emulator script.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's source tree (Debian's googletest package)")
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The shared test support of the Windows tests, tools and benchmarks: every
# tests/support/*.cpp (the host build makes its own of the platform-free part).
if(WIN32)
    file(GLOB SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
    add_library(dorvex_test_support STATIC ${SUPPORT_SOURCES})
    target_include_directories(dorvex_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(dorvex_test_support PUBLIC dorvex gtest)
endif()

# dorvex_test_program(name lib dir...): one test program of every .cpp in dirs.
function(dorvex_test_program name lib)
    set(sources)
    foreach(dir ${ARGN})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${lib} gtest_main gtest)
    if(TARGET dorvex_test_support)
        target_link_libraries(${name} PRIVATE dorvex_test_support)
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1
             WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()
