# The signal engine stays free of JUCE: the engine library, its tests and its benchmark link
# nothing of JUCE, neither directly nor through another library. Checked at the end of every
# configuration, once all targets are known, by walking what each of them links.
# (scripts/test.sh checks the engine's #include lines.)

set(SORVANE_JUCE_FREE_TARGETS sorvane_engine sorvane_engine_tests sorvane_engine_bench)

# sorvane_check_juce_free(<targets...>)
# Fails the configuration if anything in the link closure of the given targets (their link
# libraries and, transitively, those of every target among them) names JUCE.
function(sorvane_check_juce_free)
    set(queue "")

    foreach(target IN LISTS ARGN)
        if(TARGET ${target})
            list(APPEND queue ${target})
            string(MAKE_C_IDENTIFIER "${target}" key)
            set(chain_${key} "${target}")
        endif()
    endforeach()

    set(seen "")

    while(queue)
        list(POP_FRONT queue item)

        if(item IN_LIST seen)
            continue()
        endif()

        list(APPEND seen ${item})
        string(MAKE_C_IDENTIFIER "${item}" key)

        if(item MATCHES "[Jj][Uu][Cc][Ee]")
            message(FATAL_ERROR "The signal engine must stay free of JUCE, but it links JUCE: ${chain_${key}}")
        endif()

        if(NOT TARGET ${item})
            continue()
        endif()

        get_target_property(direct ${item} LINK_LIBRARIES)
        get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)

        foreach(library IN LISTS direct interface)
            # What a static library links privately comes as $<LINK_ONLY:name>; of any other
            # generator expression keep the part after its last colon.
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
            string(REGEX REPLACE "^\\$<.*:([^:>]*)>+$" "\\1" library "${library}")

            if(library STREQUAL "" OR library MATCHES "-NOTFOUND$")
                continue()
            endif()

            string(MAKE_C_IDENTIFIER "${library}" libraryKey)

            if(NOT DEFINED chain_${libraryKey})
                set(chain_${libraryKey} "${chain_${key}} -> ${library}")
            endif()

            list(APPEND queue ${library})
        endforeach()
    endwhile()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL sorvane_check_juce_free ${SORVANE_JUCE_FREE_TARGETS})
