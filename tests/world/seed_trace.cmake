# Runs worldsim with two seeds and requires each trace to record its seed and the entities to
# end differently: the seed reaches the plug-ins' shuffles (the bee's flight), not only the
# host's generator.
# -DPROGRAM=worldsim -DMAP=<map> -DARGS=<list> -DTRACE=<out prefix>
foreach(seed 1 2)
  execute_process(COMMAND ${PROGRAM} --map ${MAP} --seed ${seed} ${ARGS}
                          --trace ${TRACE}.${seed}.json
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "worldsim with --seed ${seed} failed (${result})")
  endif()
  file(READ ${TRACE}.${seed}.json text)
  string(JSON recorded ERROR_VARIABLE error GET "${text}" seed)
  if(error OR NOT recorded EQUAL seed)
    message(FATAL_ERROR "the trace of --seed ${seed} records the seed ${recorded} ${error}")
  endif()
  string(JSON final_${seed} GET "${text}" final)
endforeach()
if(final_1 STREQUAL final_2)
  message(FATAL_ERROR "${MAP} ends alike with the seeds 1 and 2: ${TRACE}.1.json, ${TRACE}.2.json")
endif()
file(REMOVE ${TRACE}.1.json ${TRACE}.2.json)
