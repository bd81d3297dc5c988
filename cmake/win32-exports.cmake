# Writes the module's export list for the link: each entry of the module's .def names an
# export by its undecorated name; this attaches the stdcall decoration ("@N") that the system's
# objects define for it, so that the linker (with --kill-at) exports the undecorated name and the
# import library gives WINAPI callers the decorated symbol they reference.
#
# Script mode: -DNM=<nm> -DDEF=<module .def> -DOBJECTS=<file listing the objects> -DOUT=<.def>
foreach(var NM DEF OBJECTS OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "win32-exports.cmake: ${var} is not set")
  endif()
endforeach()

file(STRINGS ${OBJECTS} objects)
execute_process(COMMAND ${NM} -g --defined-only ${objects}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "win32-exports.cmake: ${NM} failed on the system's objects")
endif()

# Comments go first: a ";" would also split the CMake list of lines.
file(READ ${DEF} def)
string(REGEX REPLACE ";[^\n]*" "" def "${def}")
string(REPLACE "\n" ";" lines "${def}")
set(out "")
set(in_exports FALSE)
foreach(line IN LISTS lines)
  string(STRIP "${line}" body)
  if(body MATCHES "^(LIBRARY|NAME|DESCRIPTION|STACKSIZE|HEAPSIZE|VERSION|SECTIONS|IMPORTS)([ \t]|$)")
    set(in_exports FALSE)
  elseif(body MATCHES "^EXPORTS([ \t]|$)")
    set(in_exports TRUE)
  elseif(in_exports AND body MATCHES "^([A-Za-z_][A-Za-z0-9_]*)(@[0-9]+)?([ \t]*=[ \t]*([A-Za-z_][A-Za-z0-9_]*)(@[0-9]+)?)?(.*)$")
    set(export_name ${CMAKE_MATCH_1})
    set(internal_name ${CMAKE_MATCH_4})
    set(rest "${CMAKE_MATCH_6}")
    if(NOT internal_name)
      set(internal_name ${export_name})
    endif()
    if(symbols MATCHES "[ \t][A-Za-z] _${internal_name}@([0-9]+)\n")
      set(args @${CMAKE_MATCH_1})
      if(export_name STREQUAL internal_name)
        set(line "    ${export_name}${args}${rest}")
      else()
        set(line "    ${export_name}${args} = ${internal_name}${args}${rest}")
      endif()
    endif()
    # Any other entry (not a stdcall function of the system) goes to the linker as written.
  endif()
  string(APPEND out "${line}\n")
endforeach()

file(WRITE ${OUT} "${out}")
