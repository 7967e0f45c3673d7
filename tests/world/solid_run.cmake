# Runs worldsim with --solid-check and requires that no body of the players' side ended a frame
# inside a solid tile (the trace's "insideSolid" list is empty).
# -DPROGRAM=worldsim -DMAP=<map> -DARGS=<list> -DTRACE=<out>
execute_process(COMMAND ${PROGRAM} --map ${MAP} ${ARGS} --solid-check --trace ${TRACE}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "worldsim failed (${result})")
endif()
file(READ ${TRACE} text)
string(JSON count ERROR_VARIABLE error LENGTH "${text}" insideSolid)
if(error)
  message(FATAL_ERROR "no insideSolid list in ${TRACE}: ${error}")
endif()
if(count GREATER 0)
  string(JSON first GET "${text}" insideSolid 0)
  message(FATAL_ERROR "${count} times a body of the players' side ended inside a solid tile; "
                      "the first: ${first} (${TRACE})")
endif()
string(JSON players LENGTH "${text}" final players)
if(players EQUAL 0)
  message(FATAL_ERROR "the map placed no player (${TRACE})")
endif()
