# Picture of the effects' sprite sheet "BF_BrackenfellMod", written by webpgen from its text
# description (the sheet itself is data/pid/BF_BrackenfellMod.pid.xml, whose animations the
# description's "figures" line draws as figures).
set(effects_sheet_src ${CMAKE_CURRENT_SOURCE_DIR}/sources/effects/BF_BrackenfellMod.txt)
set(effects_sheet_out ${TAZZO_RUN_DATA_DIR}/pid/BF_BrackenfellMod.webp)
add_custom_command(OUTPUT ${effects_sheet_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAZZO_RUN_DATA_DIR}/pid
  COMMAND webpgen ${effects_sheet_src} ${effects_sheet_out}
  DEPENDS ${effects_sheet_src} ${CMAKE_CURRENT_SOURCE_DIR}/pid/BF_BrackenfellMod.pid.xml webpgen
  VERBATIM)
list(APPEND TAZZO_DATA_OUTPUTS ${effects_sheet_out})
