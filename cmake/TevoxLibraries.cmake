include(GenerateExportHeader)

# Symbols stay inside their library unless its export macro marks them (see tevox_shared_library).
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# tevox_include_root(<target> [FOLDER <folder>])
# A header is reachable only through linking its target: the target's include root in the build
# tree holds nothing but one symbolic link, at the folder's repository path, to the folder
# (default: the calling CMakeLists.txt's folder). So sources keep including repo-rooted
# ("platform/Registry.h"), and no target has the repository root as an include folder.
# Public for libraries, private for programs.
function(tevox_include_root target)
    cmake_parse_arguments(ARG "" "FOLDER" "" ${ARGN})
    if(NOT ARG_FOLDER)
        file(RELATIVE_PATH ARG_FOLDER ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    get_filename_component(parent ${root}/${ARG_FOLDER} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${ARG_FOLDER} ${root}/${ARG_FOLDER} SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL INTERFACE_LIBRARY)
        target_include_directories(${target} INTERFACE ${root})
    elseif(type STREQUAL EXECUTABLE)
        target_include_directories(${target} PRIVATE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# tevox_shared_library(<target> SOURCES <files...> [PUBLIC <libraries...>] [PRIVATE <libraries...>])
# Compiled once as the object library <target>Objects, which goes into the shared library and into
# the library's unit tests: tests reach the internal classes, other programs only what the library
# exports. Its export macro <TARGET>_EXPORT comes from the generated "<target>Export.h"; the test
# <target>Exports holds what the library exports to <target>.exports beside it (one name a line).
function(tevox_shared_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    set(objects ${target}Objects)
    add_library(${objects} OBJECT ${ARG_SOURCES})
    set_target_properties(${objects} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # The objects are the shared library's: its export macro exports rather than imports.
    target_compile_definitions(${objects} PRIVATE ${target}_EXPORTS)
    target_link_libraries(${objects} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    tevox_include_root(${objects})

    add_library(${target} SHARED)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${objects})
    target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/include/${objects})
    generate_export_header(${target} BASE_NAME ${target}
                           EXPORT_FILE_NAME ${CMAKE_BINARY_DIR}/include/${objects}/${target}Export.h)

    add_test(NAME ${target}Exports
             COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${target}>
                     -DNAMES=${CMAKE_CURRENT_SOURCE_DIR}/${target}.exports
                     -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ExportedNames.cmake)
endfunction()

# tevox_core_fence(TARGETS <core targets...> PROBE <target>)
# The core builds without Qt Gui and Widgets. Qt Core's include folders hold Qt's root folder, so
# <QtWidgets/QWidget> compiles anyway: the test CoreIncludeFence reads the headers each core object
# was compiled from (Ninja's record of them) and fails on one from Qt Gui or Widgets, or on a Qt Gui
# or Widgets include folder in a core compile line. CoreIncludeFenceCatchesWidgets builds PROBE, a
# widget include compiled as the core compiles, and expects the check to name it.
function(tevox_core_fence)
    cmake_parse_arguments(ARG "" "PROBE" "TARGETS" ${ARGN})
    if(NOT CMAKE_GENERATOR MATCHES "Ninja")
        message(STATUS "The core's include fence is checked in Ninja builds only")
        return()
    endif()
    list(JOIN ARG_TARGETS "," targets)
    set(check ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DNINJA=${CMAKE_MAKE_PROGRAM})
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CoreIncludeFence.cmake)
    add_test(NAME CoreIncludeFence COMMAND ${check} -DTARGETS=${targets} -P ${script})
    add_test(NAME CoreIncludeFenceCatchesWidgets
             COMMAND ${check} -DTARGETS=${ARG_PROBE} -DBUILD_FIRST=ON -P ${script})
    set_tests_properties(CoreIncludeFenceCatchesWidgets PROPERTIES
        PASS_REGULAR_EXPRESSION "${ARG_PROBE}\\.dir/[^ ]* reads [^ ]*/QtWidgets/")
    # Ninja's record is read by one and written by the other.
    set_tests_properties(CoreIncludeFence CoreIncludeFenceCatchesWidgets PROPERTIES
        RESOURCE_LOCK ninja_deps)
endfunction()
