# What tools/run-game.sh builds (the target run_game) is the game, its plug-ins and the sample
# data, never a test or a benchmark: every source ninja would build it from is listed and checked.
# Arguments: -DNINJA=<ninja> -DSOURCE=<source folder> -DBUILD=<build folder>.
execute_process(COMMAND ${NINJA} -C ${BUILD} -t inputs run_game
                OUTPUT_VARIABLE inputs RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ninja -t inputs run_game failed (${rc})")
endif()
# Paths relative to the build or the source folder.
string(REPLACE "${BUILD}/" "" inputs "${inputs}")
string(REPLACE "${SOURCE}/" "" inputs "${inputs}")
string(REPLACE "\n" ";" inputs "${inputs}")
foreach(pattern "/tazzo.dir/" "/BF_Entity.dir/" "/BF_System.dir/"
        "^data/map/sample_room.pxm.xml$" "^data/pid/sample.pid.xml$" "^data/org/Theme.song.txt$")
  set(found FALSE)
  foreach(file IN LISTS inputs)
    if(file MATCHES "${pattern}")
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "run_game builds nothing from ${pattern}")
  endif()
endforeach()
foreach(file IN LISTS inputs)
  if(file MATCHES "^(tests|bench)/" OR file MATCHES "gtest|gmock|benchmark")
    message(FATAL_ERROR "run_game builds ${file}, which only the tests need")
  endif()
endforeach()
