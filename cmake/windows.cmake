# The product: Dorvex.exe, the language modules, the tools and the test programs.
enable_language(RC)
set(DEPS_PREFIX ${CMAKE_SOURCE_DIR}/build/deps/mingw)
if(NOT EXISTS ${DEPS_PREFIX}/lib/libjpeg.a)
    message(FATAL_ERROR "libjpeg-turbo for MinGW is missing: run ./scripts/setup")
endif()
if(NOT EXISTS ${DEPS_PREFIX}/lib/libdeflate.a)
    message(FATAL_ERROR "libdeflate for MinGW is missing: run ./scripts/setup")
endif()

# The options of every program and module of this build, carried by linking
# this target (dorvex passes them on).
add_library(dorvex_options INTERFACE)
target_compile_definitions(dorvex_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
target_compile_options(dorvex_options INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# The runtimes are linked in, so the output folder runs on Windows as it stands.
target_link_options(dorvex_options INTERFACE -static -static-libgcc -static-libstdc++)

# zlib from the toolchain's root, as a static library like the others.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

file(GLOB_RECURSE APP_SOURCES CONFIGURE_DEPENDS
    src/base/*.cpp src/app/*.cpp src/wallpaper/*.cpp src/image/*.cpp src/render/*.cpp src/ui/*.cpp)
add_library(dorvex STATIC ${APP_SOURCES})
target_include_directories(dorvex PUBLIC src ${DEPS_PREFIX}/include)
# Only the interactive program uses the common controls and dialogs: they are
# loaded on first use, which spares every headless start their loading
# (bench/README.md, headless start).
include(cmake/delay_import.cmake)
dorvex_delay_import(comctl32 COMCTL32_DELAYED)
dorvex_delay_import(comdlg32 COMDLG32_DELAYED)
target_link_libraries(dorvex PUBLIC dorvex_options
    ${DEPS_PREFIX}/lib/libjpeg.a
    ${DEPS_PREFIX}/lib/libdeflate.a
    ZLIB::ZLIB
    ${COMCTL32_DELAYED} ${COMDLG32_DELAYED} shell32 shlwapi ole32 oleaut32 uuid taskschd gdi32 user32 advapi32 kernel32)

add_executable(Dorvex WIN32 src/main.cpp res/dorvex.rc)
target_link_libraries(Dorvex PRIVATE dorvex)
target_link_options(Dorvex PRIVATE -municode)

# A resource-only DLL: no entry point, no runtime, nothing exported. Further
# arguments are target properties.
function(dorvex_resource_module target rc)
    add_library(${target} SHARED ${rc})
    set_target_properties(${target} PROPERTIES PREFIX "" LINKER_LANGUAGE C ${ARGN})
    target_link_libraries(${target} PRIVATE dorvex_options)
    target_link_options(${target} PRIVATE -nostdlib -Wl,--entry=0 -Wl,--exclude-all-symbols)
endfunction()

# Language modules, one per lang/*.rc.
file(GLOB LANG_SOURCES CONFIGURE_DEPENDS lang/*.rc)
foreach(rc ${LANG_SOURCES})
    get_filename_component(name ${rc} NAME_WE)
    # A module's source may include fragments from lang/NAME/.
    file(GLOB fragments CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/lang/${name}/*.rc)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${fragments}")
    dorvex_resource_module(lang_${name} ${rc} OUTPUT_NAME ${name})
    add_dependencies(Dorvex lang_${name})
endforeach()

# The help file beside Dorvex.exe: the pages of help/ compiled by Free Pascal's
# chmcmd in a copy of the folder.
find_program(CHMCMD chmcmd REQUIRED)
file(GLOB HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/help/*)
set(HELP_FILE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Dorvex.chm)
add_custom_command(OUTPUT ${HELP_FILE}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/help
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/help ${CMAKE_BINARY_DIR}/help
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/help ${CHMCMD} Dorvex.hhp
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/help/Dorvex.chm ${HELP_FILE}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${HELP_SOURCES} VERBATIM)
add_custom_target(dorvex_help ALL DEPENDS ${HELP_FILE})
add_dependencies(Dorvex dorvex_help)

# Tools: one program per tools/*.cpp, named without the _win of the Windows-only ones.
file(GLOB TOOL_SOURCES CONFIGURE_DEPENDS tools/*.cpp)
foreach(src ${TOOL_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "_win$" "" name ${name})
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE dorvex)
endforeach()

# Test programs run under Wine in a private prefix inside the build tree.
configure_file(cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
include(cmake/tests.cmake)

dorvex_test_program(core_tests dorvex core)
dorvex_test_program(base_tests dorvex base)
dorvex_test_program(app_tests dorvex app)
dorvex_test_program(image_tests dorvex image)
dorvex_test_program(render_tests dorvex render)
# Photographs for the scaled JPEG decode's quality: libjpeg-turbo's test images
# from its Debian source package (scripts/setup unpacks it), as Wine sees them.
file(GLOB jpeg_test_images LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/build/deps/src/libjpeg-turbo-*/testimages)
if(TARGET render_tests AND jpeg_test_images)
    list(GET jpeg_test_images 0 jpeg_test_images)
    target_compile_definitions(render_tests PRIVATE DORVEX_JPEG_TEST_IMAGES="Z:${jpeg_test_images}")
endif()
dorvex_test_program(wallpaper_tests dorvex wallpaper)
# The plug-in host's tests load the test plug-ins from bin/test_plugins.
add_subdirectory(tests/plugins)
add_dependencies(image_tests test_plugins)
# The folder scan's tests add files through a test plug-in's patterns and sizes.
add_dependencies(wallpaper_tests test_plugins)
# The language tests' module of dialog templates, in a folder of its own so
# that the modules listed beside the test programs stay the real ones.
dorvex_resource_module(template_module tests/base/template_module.rc OUTPUT_NAME TemplateModule
                       RUNTIME_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/test_modules)
if(TARGET base_tests)
    add_dependencies(base_tests template_module)
endif()
# End-to-end tests start Dorvex.exe and the window watcher from bin/.
dorvex_test_program(support_tests dorvex support/test)
dorvex_test_program(e2e_tests dorvex e2e)
if(TARGET e2e_tests)
    add_dependencies(e2e_tests Dorvex)
    # A fake HTML Help control that the help-module test plants beside Dorvex.exe.
    add_library(planted_hhctrl MODULE tests/e2e/planted/hhctrl.cpp)
    set_target_properties(planted_hhctrl PROPERTIES PREFIX "" OUTPUT_NAME hhctrl SUFFIX .ocx
                          LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/test_modules)
    add_dependencies(e2e_tests planted_hhctrl)
endif()
# The interactive program inside the test process, driven with messages.
dorvex_test_program(ui_tests dorvex ui)
# The settings dialog lists copies of the test plug-ins.
add_dependencies(ui_tests test_plugins)
# Help is opened from the help file beside the tests.
add_dependencies(ui_tests dorvex_help)
# Dorvex.exe on a Wine virtual desktop, driven with real input through the X server.
add_test(NAME real_input COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/e2e/real_input_test.py
         ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${CMAKE_BINARY_DIR}/wine-run)
# It takes the pointer and the keyboard: nothing else may show windows meanwhile.
set_tests_properties(real_input PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
# These change the desktop wallpaper values of the shared Wine prefix (and
# move the pointer).
foreach(t e2e_tests wallpaper_tests ui_tests real_input)
    if(TARGET ${t})
        set_tests_properties(${t} PROPERTIES RESOURCE_LOCK desktop)
    endif()
endforeach()
# These register and delete the scheduled change's task and the desktop verb
# of the shared prefix (a start of Dorvex.exe may rewrite them).
foreach(t base_tests e2e_tests ui_tests)
    if(TARGET ${t})
        get_test_property(${t} RESOURCE_LOCK locks)
        if(NOT locks)
            set(locks)
        endif()
        list(APPEND locks schedule)
        set_tests_properties(${t} PROPERTIES RESOURCE_LOCK "${locks}")
    endif()
endforeach()

# Helper programs of the tests (the window watcher and the like).
file(GLOB HELPER_SOURCES CONFIGURE_DEPENDS tests/helpers/*.cpp)
foreach(src ${HELPER_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE dorvex_test_support)
    if(TARGET e2e_tests)
        add_dependencies(e2e_tests ${name})
    endif()
endforeach()

# Benchmarks of the Windows build (bench/*_win.cpp), run by hand under Wine.
file(GLOB WIN_BENCH_SOURCES CONFIGURE_DEPENDS bench/*_win.cpp)
foreach(src ${WIN_BENCH_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
    target_link_libraries(${name} PRIVATE dorvex_test_support)
endforeach()
# The start benchmark's floors are window programs like Dorvex.exe itself; the
# one that rebuilds Dorvex's window tree has its manifest too.
set_target_properties(bare_window_win start_floor_win PROPERTIES WIN32_EXECUTABLE TRUE)
target_sources(start_floor_win PRIVATE bench/start_floor_win.rc)
target_link_options(start_floor_win PRIVATE -municode)
add_dependencies(start_win bare_window_win start_floor_win)
# The headless start benchmark compares Dorvex.exe with window programs that
# only start and exit, or only make the change.
set_target_properties(bare_exit_win change_only_win PROPERTIES WIN32_EXECUTABLE TRUE)
add_dependencies(headless_start_win bare_exit_win change_only_win)
