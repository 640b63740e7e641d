# SORVANE_SANITIZERS ("address,undefined", "thread", ...) instruments every target of the build.
# SORVANE_SANITIZER_DEBUG_INFO is the debug-information flag that goes with it: -g by default;
# the JUCE sanitizer builds of scripts/test.sh take -g1 (line tables, enough for the reports'
# stack traces), which halves the time to compile JUCE's modules.
set(SORVANE_SANITIZER_DEBUG_INFO "-g" CACHE STRING "Debug-information flag of sanitizer builds")

if(SORVANE_SANITIZERS)
    add_compile_options(-fsanitize=${SORVANE_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all ${SORVANE_SANITIZER_DEBUG_INFO})
    add_link_options(-fsanitize=${SORVANE_SANITIZERS})
endif()
