# The character editor's missing-face picture "png/null_face.webp", written by webpgen from its
# text description.
set(null_face_src ${CMAKE_CURRENT_SOURCE_DIR}/sources/editor/null_face.txt)
set(null_face_out ${TAZZO_RUN_DATA_DIR}/png/null_face.webp)
add_custom_command(OUTPUT ${null_face_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAZZO_RUN_DATA_DIR}/png
  COMMAND webpgen ${null_face_src} ${null_face_out}
  DEPENDS ${null_face_src} webpgen VERBATIM)
list(APPEND TAZZO_DATA_OUTPUTS ${null_face_out})

# The message box's faces "face/face_main.webp" (data/faceTable.lua names their rectangles).
set(face_main_src ${CMAKE_CURRENT_SOURCE_DIR}/sources/faces/face_main.txt)
set(face_main_out ${TAZZO_RUN_DATA_DIR}/face/face_main.webp)
add_custom_command(OUTPUT ${face_main_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAZZO_RUN_DATA_DIR}/face
  COMMAND webpgen ${face_main_src} ${face_main_out}
  DEPENDS ${face_main_src} webpgen VERBATIM)
list(APPEND TAZZO_DATA_OUTPUTS ${face_main_out})
