# cmake -DFROM=<runnable data folder> -DTO=<probe data folder> -P link_run_data.cmake
# Links every entry of FROM into TO; the maps, tile sets and sheets one by one into TO's own
# folders, beside the probe's.
file(GLOB entries RELATIVE ${FROM} ${FROM}/*)
foreach(entry IN LISTS entries)
  if(entry STREQUAL "map" OR entry STREQUAL "pxa" OR entry STREQUAL "pid")
    file(MAKE_DIRECTORY ${TO}/${entry})
    file(GLOB files RELATIVE ${FROM}/${entry} ${FROM}/${entry}/*)
    foreach(file IN LISTS files)
      file(CREATE_LINK ${FROM}/${entry}/${file} ${TO}/${entry}/${file} SYMBOLIC)
    endforeach()
  else()
    file(CREATE_LINK ${FROM}/${entry} ${TO}/${entry} SYMBOLIC)
  endif()
endforeach()
