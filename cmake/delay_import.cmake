# dorvex_delay_import(NAME VARIABLE): a delay-import library for NAME.dll in
# VARIABLE. Linked instead of the import library, it loads the DLL on its
# first call instead of at the start of the process. It is made once, at
# configure time, from the names the toolchain's import library lib/NAME.a
# exports.
function(dorvex_delay_import name variable)
    set(library ${CMAKE_FIND_ROOT_PATH}/lib/lib${name}.a)
    set(delayed ${CMAKE_BINARY_DIR}/delay-import/lib${name}_delayed.a)
    if(NOT EXISTS ${delayed} OR ${library} IS_NEWER_THAN ${delayed})
        execute_process(COMMAND ${CMAKE_NM} --defined-only ${library} OUTPUT_VARIABLE symbols
                        COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL " I __imp_[A-Za-z0-9_]+" imports "${symbols}")
        list(TRANSFORM imports REPLACE " I __imp_" "")
        list(REMOVE_DUPLICATES imports)
        if(NOT imports)
            message(FATAL_ERROR "no functions found in ${library}")
        endif()
        list(JOIN imports "\n" exports)
        set(definition ${CMAKE_BINARY_DIR}/delay-import/${name}.def)
        file(WRITE ${definition} "LIBRARY ${name}.dll\nEXPORTS\n${exports}\n")
        execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${definition} --dllname ${name}.dll
                                --output-delaylib ${delayed} COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(${variable} ${delayed} PARENT_SCOPE)
endfunction()
