# JUCE's headers, precompiled once per target for the project's own sources that include them:
# parsing juce_gui_basics and juce_audio_processors is most of the work of compiling a short
# source file. JUCE's module sources, which compile inside the same targets, keep their own
# order of inclusion (each defines what its module's header should pull in before including it)
# and are left out.
option(SORVANE_PRECOMPILED_HEADERS "Precompile JUCE's headers for the project's own sources" ON)

file(GLOB SORVANE_JUCE_MODULE_SOURCES LIST_DIRECTORIES false
     "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*.mm" "${JUCE_MODULES_DIR}/*/*.c")

# sorvane_precompile_juce_headers(<target> [<more headers>...])
function(sorvane_precompile_juce_headers target)
    if(NOT SORVANE_PRECOMPILED_HEADERS)
        return()
    endif()

    target_precompile_headers(${target} PRIVATE
        <juce_audio_processors/juce_audio_processors.h>
        <juce_gui_basics/juce_gui_basics.h>
        ${ARGN})
    set_source_files_properties(${SORVANE_JUCE_MODULE_SOURCES} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

    # A header is precompiled with the target's options only, and GCC takes it only where the
    # predefined macros are the same: -Wpedantic (among the own sources' warnings) removes
    # __cpp_runtime_arrays. So the target has it, and JUCE's module sources turn it off again, as
    # they were compiled before.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>:-Wpedantic>)
    set_property(SOURCE ${SORVANE_JUCE_MODULE_SOURCES} TARGET_DIRECTORY ${target}
                 APPEND PROPERTY COMPILE_OPTIONS $<$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>:-Wno-pedantic>)
endfunction()
