# cmake -DBUILD_DIR=<build tree> -DNINJA=<ninja> -DTARGETS=<target,target...> [-DBUILD_FIRST=ON]
#       -P CoreIncludeFence.cmake
# Fails, naming the file, when an object of the named targets was compiled with a Qt Gui or
# Widgets include folder, or read a header from one. Qt Core's own include folder is Qt's root
# folder, through which <QtWidgets/QWidget> resolves without linking Qt Widgets; so the check reads
# what the compiler actually read: the header dependencies Ninja recorded for each object.
# BUILD_FIRST builds the targets before checking them.

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" targets "${TARGETS}")
if(BUILD_FIRST)
    execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} ${targets} OUTPUT_QUIET)
endif()

list(JOIN targets "|" target_pattern)
set(failed FALSE)

# The targets' objects and compile lines, from the compilation database.
file(STRINGS ${BUILD_DIR}/compile_commands.json commands REGEX "^ *\"command\": ")
set(objects)
foreach(command IN LISTS commands)
    if(command MATCHES " -o ([^ ]*CMakeFiles/(${target_pattern})\\.dir/[^ ]*)")
        set(object "${CMAKE_MATCH_1}")
        list(APPEND objects ${object})
        if(command MATCHES " -(I|isystem) *[^ ]*/Qt(Gui|Widgets) ")
            message("${object} is compiled with a Qt ${CMAKE_MATCH_2} include folder")
            set(failed TRUE)
        endif()
    endif()
endforeach()
if(NOT objects)
    message(FATAL_ERROR "No objects of ${TARGETS} in ${BUILD_DIR}/compile_commands.json")
endif()

# Every header each object read, as Ninja recorded it when compiling.
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t deps ${objects}
                OUTPUT_VARIABLE deps RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ninja -t deps failed")
endif()
string(REPLACE "\n" ";" lines "${deps}")
foreach(line IN LISTS lines)
    # Ninja records no dependencies for a source that includes nothing (Qt's resource files).
    if(line MATCHES "^([^ ].*): deps not found" AND NOT EXISTS ${BUILD_DIR}/${CMAKE_MATCH_1})
        message("${CMAKE_MATCH_1} is not built: build everything before this check")
        set(failed TRUE)
    elseif(line MATCHES "^([^ ].*): #deps")
        set(object "${CMAKE_MATCH_1}")
    elseif(line MATCHES "/Qt(Gui|Widgets)/")
        string(STRIP "${line}" header)
        message("${object} reads ${header}: no Qt ${CMAKE_MATCH_1} in the core")
        set(failed TRUE)
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "The core must not use Qt Gui or Widgets")
endif()
