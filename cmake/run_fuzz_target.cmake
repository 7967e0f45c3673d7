# The bounded run of one fuzz target (ctest): a fresh working corpus made of the seed files
# (SEEDS: files, folders taken whole, or file patterns), then PROGRAM with ARGS on it. A crash, a sanitizer report, a leak or
# a time-out fails the run; its input is kept as CORPUS-crash-* beside the corpus.
file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS})
foreach(seed IN LISTS SEEDS)
  if(IS_DIRECTORY ${seed})
    file(GLOB files LIST_DIRECTORIES false ${seed}/*)
  else()
    file(GLOB files LIST_DIRECTORIES false ${seed})
  endif()
  if(NOT files)
    message(FATAL_ERROR "no seed file matches ${seed}")
  endif()
  foreach(f IN LISTS files)
    get_filename_component(base ${f} NAME)
    file(COPY_FILE ${f} ${CORPUS}/${base})
  endforeach()
endforeach()
execute_process(COMMAND ${PROGRAM} ${ARGS} -artifact_prefix=${CORPUS}- ${CORPUS}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} found a fault (exit ${rc}); the input is kept as ${CORPUS}-*")
endif()
