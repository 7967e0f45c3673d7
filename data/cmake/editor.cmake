# The font "editor" that the editor's calendar, lists and canvases open: the installed CJK font.
find_file(EDITOR_FONT_FILE wqy-microhei.ttc PATHS /usr/share/fonts/truetype/wqy REQUIRED NO_DEFAULT_PATH)
set(editor_font_out ${TAZZO_RUN_DATA_DIR}/font/editor.ttc)
add_custom_command(OUTPUT ${editor_font_out}
  COMMAND ${CMAKE_COMMAND} -E copy ${EDITOR_FONT_FILE} ${editor_font_out}
  DEPENDS ${EDITOR_FONT_FILE} VERBATIM)
list(APPEND TAZZO_DATA_OUTPUTS ${editor_font_out})
