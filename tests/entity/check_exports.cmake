# Checks the dynamic symbols a module defines: a plug-in exports exactly the three entity
# functions, the game program exports nothing.
# Usage: cmake -DMODULE=<file> -DEXPECTED=<sorted names, comma-separated> -P check_exports.cmake
execute_process(COMMAND nm -D --defined-only ${MODULE} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [TtWDBR] [^\n]+" lines "${symbols}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-f]+ [TtWDBR] " "" name "${line}")
  # Linker-made bounds of the data segment are no exports of ours.
  if(NOT name MATCHES "^(__bss_start|_edata|_end|_init|_fini|_IO_stdin_used)$")
    list(APPEND names ${name})
  endif()
endforeach()
list(SORT names)
string(REPLACE "," ";" EXPECTED "${EXPECTED}")
if(NOT "${names}" STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "${MODULE} exports [${names}], expected [${EXPECTED}]")
endif()
message(STATUS "${MODULE}: exports as expected")
