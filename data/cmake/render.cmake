# Pictures of the sample tile sets and sprite sheets, written by webpgen from text descriptions
# (sources/<area>/): the renderer's samples, lights and effect sprites. (The tests' probe sheets
# are made in their own data folder, tests/probe_data.)
foreach(pair "render/pxa_sample.txt;pxa/sample.webp" "render/pxa_sample_hd.txt;pxa/sample_hd.webp"
             "render/pid_sample.txt;pid/sample.webp" "draw/light_fade.txt;pid/light_fade.webp"
             "draw/light.txt;pid/light.webp" "draw/BF_Credit.txt;pid/BF_Credit.webp"
             "draw/pe_effect_obj.txt;pid/pe_effect_obj.webp")
  list(GET pair 0 src_name)
  list(GET pair 1 out_rel)
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/sources/${src_name})
  set(out ${TAZZO_RUN_DATA_DIR}/${out_rel})
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND webpgen ${src} ${out}
    DEPENDS ${src} webpgen VERBATIM)
  list(APPEND TAZZO_DATA_OUTPUTS ${out})
endforeach()
