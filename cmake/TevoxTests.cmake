# tevox_add_tests(LIBS <targets...> [DIR <folder>] [SOURCES <shared test sources...>]
#                 [ENV <VAR=value...>] [EXCLUDE <test names...>] [ONLY <test names...>])
# Every Test*.cpp in DIR (default: tests/ beside the calling CMakeLists.txt) becomes one QtTest program
# and one CTest test, except those named in EXCLUDE, or only those named in ONLY. A library's unit
# tests link its object library (<target>Objects), so they reach what the library does not export.
# With TEVOX_TESTS off the programs are only declared (their folders may still refer to them), not
# built, and CTest has none.
function(tevox_add_tests)
    cmake_parse_arguments(ARG "" "DIR" "LIBS;SOURCES;ENV;EXCLUDE;ONLY" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR tests)
    endif()
    set(left_out "")
    if(NOT TEVOX_TESTS)
        set(left_out EXCLUDE_FROM_ALL)
    endif()
    file(GLOB test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/Test*.cpp)
    foreach(test_file ${test_files})
        get_filename_component(test_name ${test_file} NAME_WE)
        if(test_name IN_LIST ARG_EXCLUDE OR (ARG_ONLY AND NOT test_name IN_LIST ARG_ONLY))
            continue()
        endif()
        set(target ${test_name})
        add_executable(${target} ${left_out} ${test_file} ${ARG_SOURCES})
        target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
        if(NOT TEVOX_TESTS)
            continue()
        endif()
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8;TEVOX_BIN_DIR=${CMAKE_BINARY_DIR}/bin;${ARG_ENV}"
            TIMEOUT 300)
    endforeach()
endfunction()
