# Warnings for the project's own sources: the set JUCE recommends, as errors. They are attached per
# source file, so JUCE's module sources, which compile inside the same targets, keep JUCE's own
# flags; JUCE's headers are system headers for our files.

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(SORVANE_WARNING_FLAGS
        -Wall -Wextra -Wpedantic -Wstrict-aliasing -Wuninitialized
        -Wunused-parameter -Wsign-compare -Wsign-conversion -Wunreachable-code
        -Wcast-align -Wno-implicit-fallthrough -Wno-ignored-qualifiers -Wswitch-enum
        -Wredundant-decls -Wshadow -Woverloaded-virtual -Wreorder -Wzero-as-null-pointer-constant
        -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        list(APPEND SORVANE_WARNING_FLAGS -Wno-maybe-uninitialized)
    endif()
elseif(MSVC)
    set(SORVANE_WARNING_FLAGS /W4 /WX)
endif()

# sorvane_own_sources(TARGETS <targets...> SOURCES <files...>)
# Marks the project's own source files for the warning flags in the given targets. Source
# properties belong to a directory, hence the targets whose directories need them.
function(sorvane_own_sources)
    cmake_parse_arguments(ARG "" "" "TARGETS;SOURCES" ${ARGN})
    set_property(SOURCE ${ARG_SOURCES} TARGET_DIRECTORY ${ARG_TARGETS}
                 APPEND PROPERTY COMPILE_OPTIONS ${SORVANE_WARNING_FLAGS})
endfunction()
