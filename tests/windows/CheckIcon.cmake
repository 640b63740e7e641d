# Fails unless PROGRAM carries an icon: the resource types RT_ICON (3) and RT_GROUP_ICON (14) at
# the top of its resource directory, as objdump -p prints it. Windows shows the group's icon for
# the program in Explorer, on the taskbar and in the window's title bar.
#
#   cmake -D OBJDUMP=<objdump> -D PROGRAM=<a.exe> -P CheckIcon.cmake

cmake_minimum_required(VERSION 3.22)

execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${PROGRAM}")
endif()

# Entries of the type table are the least indented ones.
string(REGEX MATCHALL "\n[0-9a-f]+   Entry: ID: 0x[0-9a-f]+" types "${headers}")
set(found "")
foreach(entry IN LISTS types)
    string(REGEX REPLACE ".*ID: 0x0*([0-9a-f]+)$" "\\1" id "${entry}")
    list(APPEND found "${id}")
endforeach()

message(STATUS "resource types of ${PROGRAM}: ${found}")
if(NOT "3" IN_LIST found OR NOT "e" IN_LIST found)
    message(FATAL_ERROR "${PROGRAM} carries no icon (resource types ${found})")
endif()
