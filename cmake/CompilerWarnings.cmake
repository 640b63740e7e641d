# Warning flags for the project's own sources, the same set JUCE recommends, as errors.
# JUCE's own module sources never see -Werror: it is attached per source file by
# sorvane_treat_warnings_as_errors(), not per target.
add_library(sorvane_warnings INTERFACE)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(sorvane_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wstrict-aliasing -Wuninitialized
        -Wunused-parameter -Wsign-compare -Wsign-conversion -Wunreachable-code
        -Wcast-align -Wno-implicit-fallthrough -Wno-ignored-qualifiers -Wswitch-enum
        -Wredundant-decls -Wshadow
        $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual -Wreorder -Wzero-as-null-pointer-constant>)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(sorvane_warnings INTERFACE -Wno-maybe-uninitialized)
    endif()
elseif(MSVC)
    target_compile_options(sorvane_warnings INTERFACE /W4)
endif()

# sorvane_treat_warnings_as_errors(TARGETS <targets...> SOURCES <files...>)
# Marks the project's own source files so that any warning in them fails the build of the given
# targets. Source properties are per directory, hence the targets whose directories need them.
function(sorvane_treat_warnings_as_errors)
    cmake_parse_arguments(ARG "" "" "TARGETS;SOURCES" ${ARGN})
    if(MSVC)
        set(flag /WX)
    else()
        set(flag -Werror)
    endif()
    set_property(SOURCE ${ARG_SOURCES} TARGET_DIRECTORY ${ARG_TARGETS}
                 APPEND PROPERTY COMPILE_OPTIONS ${flag})
endfunction()
