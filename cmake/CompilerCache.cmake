# Debian's ccache in front of the compilers, when it is installed and no launcher was chosen.
# Its cache lives outside the clone (ccache's own folder, ~/.cache/ccache unless CCACHE_DIR says
# otherwise), and the paths it keys on are taken relative to the clone's root, so that a second
# clone of the project in another folder of the same machine finds what the first compiled.
# The precompiled headers' defines and time stamps are left out of its keys, as ccache asks for
# them to be cached (a header's contents are still hashed).
find_program(SORVANE_CCACHE ccache)
option(SORVANE_USE_CCACHE "Compile through ccache when it is installed" ON)

if(SORVANE_USE_CCACHE AND SORVANE_CCACHE)
    foreach(language C CXX)
        if(NOT CMAKE_${language}_COMPILER_LAUNCHER)
            set(CMAKE_${language}_COMPILER_LAUNCHER
                ${CMAKE_COMMAND} -E env
                "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
                CCACHE_NOHASHDIR=1 CCACHE_INODECACHE=1
                "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
                ${SORVANE_CCACHE})
        endif()
    endforeach()
endif()
