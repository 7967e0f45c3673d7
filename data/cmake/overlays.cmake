# The overlay sheets "./data/sys/dmgnum.webp" (damage numbers, check marks, play timer) and
# "./data/sys/fade.webp" (the screen fade's strip), written by webpgen from sources/overlays/.
foreach(name dmgnum fade)
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/sources/overlays/${name}.txt)
  set(out ${TAZZO_RUN_DATA_DIR}/sys/${name}.webp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAZZO_RUN_DATA_DIR}/sys
    COMMAND webpgen ${src} ${out}
    DEPENDS ${src} webpgen VERBATIM)
  list(APPEND TAZZO_DATA_OUTPUTS ${out})
endforeach()
