# Runs worldsim twice with the same arguments and requires byte-identical traces, each of them
# valid JSON: a run depends on its map, seed and input alone.
# -DPROGRAM=worldsim -DMAP=<map> -DARGS=<list> -DTRACE=<out prefix>
foreach(run 1 2)
  execute_process(COMMAND ${PROGRAM} --map ${MAP} ${ARGS} --trace ${TRACE}.${run}.json
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "worldsim run ${run} failed (${result})")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${TRACE}.1.json ${TRACE}.2.json
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "two runs of ${MAP} with the same arguments differ: ${TRACE}.1.json, "
                      "${TRACE}.2.json")
endif()
file(READ ${TRACE}.1.json text)
string(JSON type ERROR_VARIABLE error TYPE "${text}")
if(error)
  message(FATAL_ERROR "the trace of ${MAP} is not JSON: ${error}")
endif()
file(REMOVE ${TRACE}.1.json ${TRACE}.2.json)
