# Pictures of the sample tile set and sprite sheet, written by webpgen from text descriptions.
foreach(pair "pxa_sample.txt;pxa/sample.webp" "pid_sample.txt;pid/sample.webp")
  list(GET pair 0 src_name)
  list(GET pair 1 out_rel)
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/sources/render/${src_name})
  set(out ${TAZZO_RUN_DATA_DIR}/${out_rel})
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND webpgen ${src} ${out}
    DEPENDS ${src} webpgen VERBATIM)
  list(APPEND TAZZO_DATA_OUTPUTS ${out})
endforeach()
