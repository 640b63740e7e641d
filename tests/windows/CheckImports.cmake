# Fails unless each of FILES (";"-separated) imports system DLLs only: the programs ship as they
# are, without the MinGW runtime (libstdc++, libgcc, winpthread) or any other library beside them.
# Reads each import table with OBJDUMP -p.
#
#   cmake -D OBJDUMP=<objdump> -D FILES=<a.exe;b.vst3> -P CheckImports.cmake

cmake_minimum_required(VERSION 3.22)

# The DLLs of Windows itself that the programs may import.
set(systemDlls
    advapi32.dll comctl32.dll comdlg32.dll crypt32.dll dwmapi.dll gdi32.dll imm32.dll kernel32.dll
    msvcrt.dll ole32.dll oleaut32.dll rpcrt4.dll setupapi.dll shell32.dll shlwapi.dll user32.dll
    uuid.dll version.dll winmm.dll wininet.dll ws2_32.dll avrt.dll dsound.dll d2d1.dll dwrite.dll
    dxgi.dll d3d11.dll opengl32.dll winspool.drv msimg32.dll shcore.dll usp10.dll wintrust.dll
    bcrypt.dll iphlpapi.dll netapi32.dll mpr.dll userenv.dll powrprof.dll wsock32.dll)

set(failures "")

foreach(file IN LISTS FILES)
    if(NOT EXISTS "${file}")
        string(APPEND failures "\n  ${file}: missing")
        continue()
    endif()

    execute_process(COMMAND "${OBJDUMP}" -p "${file}" OUTPUT_VARIABLE headers RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        string(APPEND failures "\n  ${file}: objdump failed")
        continue()
    endif()

    string(REGEX MATCHALL "DLL Name: [^\n]+" entries "${headers}")
    if(NOT entries)
        string(APPEND failures "\n  ${file}: no import table found")
    endif()

    set(names "")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "^DLL Name: " "" name "${entry}")
        string(STRIP "${name}" name)
        string(TOLOWER "${name}" lowerName)
        list(APPEND names "${name}")
        if(NOT lowerName IN_LIST systemDlls)
            string(APPEND failures "\n  ${file}: imports ${name}")
        endif()
    endforeach()

    list(JOIN names ", " nameList)
    get_filename_component(shortName "${file}" NAME)
    message(STATUS "${shortName} imports ${nameList}")
endforeach()

if(failures)
    message(FATAL_ERROR "Not a system DLL:${failures}")
endif()
