# cmake -DNM=<nm> -DLIBRARY=<shared library> -DNAMES=<file> -P ExportedNames.cmake
# Fails when the library exports a symbol of a class, namespace or function not named in NAMES
# (one name a line, # comments), or when a name there is no longer exported: the file is the
# library's interface as the build keeps it.

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()

file(STRINGS ${NAMES} allowed REGEX "^[^#]")
list(TRANSFORM allowed STRIP)

# A symbol's owner: the class, namespace or function its demangled name starts with.
string(REPLACE "\n" ";" symbols "${symbols}")
set(exported)
set(failed FALSE)
foreach(line IN LISTS symbols)
    if(NOT line MATCHES "^[0-9a-f]* ([A-Za-z]) (.*)$")
        continue()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(symbol "${CMAKE_MATCH_2}")
    # AddressSanitizer's marker beside each exported global, which is listed in its own right.
    if(symbol MATCHES "^__odr_asan\\.")
        continue()
    endif()
    string(REGEX REPLACE "^((typeinfo( name)?|vtable|guard variable|(non-)?virtual thunk to) (for )?)+"
           "" owner "${symbol}")
    # A template function's name starts with its return type; a function type's has no owner.
    string(REGEX REPLACE "^[^ (<]+ " "" owner "${owner}")
    string(REGEX REPLACE "[(<:].*" "" owner "${owner}")
    # Not ours: what the linker adds to every library, and weak copies of the C++ library's and
    # Qt's templates and inline functions (exported, as their headers declare them).
    # Weak copies of type information of classes exported by our other libraries, which a
    # sanitizer build's type checks make in every library that uses them.
    if(owner MATCHES "^(_init|_fini|_edata|_end|__bss_start|std|__gnu_cxx|)$"
       OR (kind MATCHES "[VWu]" AND owner MATCHES "^Q" AND NOT owner IN_LIST allowed)
       OR (kind MATCHES "[VWu]" AND symbol MATCHES "^typeinfo" AND NOT owner IN_LIST allowed))
        continue()
    endif()
    list(APPEND exported ${owner})
    if(NOT owner IN_LIST allowed)
        message("exported but not in the interface: ${symbol}")
        set(failed TRUE)
    endif()
endforeach()
foreach(name IN LISTS allowed)
    if(NOT name IN_LIST exported)
        message("named in ${NAMES} but not exported: ${name}")
        set(failed TRUE)
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "${LIBRARY} exports other than its interface")
endif()
