# Runs worldsim on a map (by default the probe map) and compares its trace with the checked-in one.
# -DPROGRAM=worldsim [-DMAP=<map>] -DARGS=<list> -DTRACE=<out> -DEXPECTED=<checked-in trace>
# With the environment variable TAZZO_UPDATE_TRACES set, the checked-in trace is replaced.
if(NOT MAP)
  set(MAP worldsim_probe)
endif()
execute_process(COMMAND ${PROGRAM} --map ${MAP} ${ARGS} --trace ${TRACE}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "worldsim failed (${result})")
endif()
if(DEFINED ENV{TAZZO_UPDATE_TRACES})
  file(COPY_FILE ${TRACE} ${EXPECTED})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${TRACE} ${EXPECTED}
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "trace ${TRACE} differs from ${EXPECTED}")
endif()
