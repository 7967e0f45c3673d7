# Pictures of the sample tile sets and sprite sheets, written by webpgen from text descriptions
# (sources/<area>/): the renderer's samples, lights and effect sprites. (The tests' probe sheets
# are made in their own data folder, tests/probe_data.)
foreach(pair "render/pxa_sample.txt;pxa/sample.webp" "render/pxa_sample_hd.txt;pxa/sample_hd.webp"
             "render/pid_sample.txt;pid/sample.webp" "draw/light_fade.txt;pid/light_fade.webp"
             "draw/light.txt;pid/light.webp" "draw/BF_Credit.txt;pid/BF_Credit.webp"
             "draw/pe_effect_obj.txt;pid/pe_effect_obj.webp")
  list(GET pair 0 src_name)
  list(GET pair 1 out_rel)
  tazzo_webpgen(TAZZO_DATA_OUTPUTS ${CMAKE_CURRENT_SOURCE_DIR}/sources/${src_name}
                ${TAZZO_RUN_DATA_DIR}/${out_rel})
endforeach()
