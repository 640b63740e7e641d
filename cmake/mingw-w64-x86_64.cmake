# Cross-compiling for Windows on x86-64 with Debian's MinGW-w64 (the posix thread model, so that
# std::thread and std::mutex work), run and tested under Wine. scripts/build-windows.sh passes
# this file, the folder of the Windows dependencies (SORVANE_WINDOWS_DEPS) and JUCE_DIR.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SORVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SORVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SORVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SORVANE_MINGW_TRIPLET}-windres)

# GCC keeps Windows' 16-byte stack alignment and does not realign the stack for 32- and 64-byte
# vector variables, yet emits aligned moves for those it spills there: AVX code (Highway's AVX2 and
# AVX-512 targets, FFTW's AVX codelets) could then fault on an unaligned stack slot. The assembler
# writes every aligned vector move as its unaligned form, which is as fast on aligned data.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

# A static runtime: the programs import system DLLs only (no libstdc++, libgcc or winpthread DLL
# beside them). In the _INIT variables, so that flags given on the command line add to them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Libraries, headers and packages from the MinGW tree and the dependency folder only; programs
# (juceaide, Python) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${SORVANE_MINGW_TRIPLET})
if(DEFINED ENV{SORVANE_WINDOWS_DEPS})
    list(APPEND CMAKE_FIND_ROOT_PATH $ENV{SORVANE_WINDOWS_DEPS})
endif()
if(SORVANE_WINDOWS_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH ${SORVANE_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run through Wine (gtest_discover_tests lists the tests this way too).
find_program(SORVANE_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SORVANE_WINE})
