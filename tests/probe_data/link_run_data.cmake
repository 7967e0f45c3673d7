# cmake -DFROM=<runnable data folder> -DTO=<probe data folder> -P link_run_data.cmake
# Links every entry of FROM into TO; the maps, tile sets and sheets one by one into TO's own
# folders, beside the probe's. Links a former run left are made again (a file gone from FROM
# leaves none behind), and a probe's own file is never replaced by a link: the probe's writes
# never reach the game's data through one.
file(GLOB entries RELATIVE ${FROM} ${FROM}/*)
foreach(entry IN LISTS entries)
  if(entry STREQUAL "map" OR entry STREQUAL "pxa" OR entry STREQUAL "pid")
    file(MAKE_DIRECTORY ${TO}/${entry})
    file(GLOB old LIST_DIRECTORIES true ${TO}/${entry}/*)
    foreach(path IN LISTS old)
      if(IS_SYMLINK ${path})
        file(REMOVE ${path})
      endif()
    endforeach()
    file(GLOB files RELATIVE ${FROM}/${entry} ${FROM}/${entry}/*)
    foreach(file IN LISTS files)
      if(NOT EXISTS ${TO}/${entry}/${file})
        file(CREATE_LINK ${FROM}/${entry}/${file} ${TO}/${entry}/${file} SYMBOLIC)
      endif()
    endforeach()
  else()
    file(CREATE_LINK ${FROM}/${entry} ${TO}/${entry} SYMBOLIC)
  endif()
endforeach()
