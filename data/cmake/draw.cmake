# Pictures of the stage sample data (tile set, lights, effect sprites), written by webpgen.
foreach(pair "draw_tiles.txt;pxa/draw_tiles.webp" "light_fade.txt;pid/light_fade.webp"
             "pe_effect_obj.txt;pid/pe_effect_obj.webp")
  list(GET pair 0 src_name)
  list(GET pair 1 out_rel)
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/sources/draw/${src_name})
  set(out ${TAZZO_RUN_DATA_DIR}/${out_rel})
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND webpgen ${src} ${out}
    DEPENDS ${src} webpgen VERBATIM)
  list(APPEND TAZZO_DATA_OUTPUTS ${out})
endforeach()
