# The message box's default skin, also the item screens' picture, written by webpgen from its
# text description.
set(msgbox_skin_src ${CMAKE_CURRENT_SOURCE_DIR}/sources/msgbox/default.txt)
set(msgbox_skin_out ${TAZZO_RUN_DATA_DIR}/msgbox/default.webp)
add_custom_command(OUTPUT ${msgbox_skin_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAZZO_RUN_DATA_DIR}/msgbox
  COMMAND webpgen ${msgbox_skin_src} ${msgbox_skin_out}
  DEPENDS ${msgbox_skin_src} webpgen VERBATIM)
list(APPEND TAZZO_DATA_OUTPUTS ${msgbox_skin_out})
