# Generated maps, written by mapgen: the large room "./data/map/large_room.pxm" (200 x 60 tiles,
# three layers, 500 placement records), which no other room leads to; the map-load benchmark
# reads it.
set(large_room ${TAZZO_RUN_DATA_DIR}/map/large_room.pxm)
add_custom_command(OUTPUT ${large_room}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAZZO_RUN_DATA_DIR}/map
  COMMAND mapgen large-room ${large_room}
  DEPENDS mapgen VERBATIM)
list(APPEND TAZZO_DATA_OUTPUTS ${large_room})
