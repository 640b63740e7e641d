# Run whenever a test executable changes (tests/CMakeLists.txt, sorvane_discover_tests): lists its
# GoogleTest cases and writes a ctest file with one test per test suite, which runs that suite's
# cases in one process. A case's process start (the loader, JUCE's start-up, the registration of
# every case of the executable) costs more than most cases themselves; per suite, ctest still
# runs the suites in parallel and names a failure by its suite, and the output names the case.
#
#   cmake -D TEST_EXECUTABLE=<program> -D TEST_FILE=<ctest file to write> -D TEST_LABEL=<label>
#         -D TEST_WORKING_DIRECTORY=<folder> -D DISCOVERY_TIMEOUT=<seconds> -P GTestSuites.cmake

foreach(variable TEST_EXECUTABLE TEST_FILE TEST_LABEL TEST_WORKING_DIRECTORY DISCOVERY_TIMEOUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "GTestSuites.cmake needs ${variable}")
    endif()
endforeach()

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}"
                TIMEOUT ${DISCOVERY_TIMEOUT}
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${TEST_FILE}")
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${errors}\n${listing}")
endif()

# A suite is a line that does not begin with a blank ("Suite." or "Instance/Suite.", perhaps
# followed by "  # TypeParam = ..."); its cases are the indented lines below it.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(REMOVE_DUPLICATES suites)

if(suites STREQUAL "")
    file(REMOVE "${TEST_FILE}")
    message(FATAL_ERROR "${TEST_EXECUTABLE} lists no tests:\n${listing}")
endif()

set(content "# Written by GTestSuites.cmake from ${TEST_EXECUTABLE} --gtest_list_tests\n")
foreach(suite IN LISTS suites)
    string(APPEND content
        "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${TEST_LABEL}]==] WORKING_DIRECTORY [==[${TEST_WORKING_DIRECTORY}]==])\n")
endforeach()

file(WRITE "${TEST_FILE}" "${content}")
