# The floors of the source tree, checked from the #include lines of every source file:
#
#   platform/   includes only platform/
#   entity/     platform/ and entity/; of engine/ only the headers in ALLOWED_ENGINE_HEADERS
#   engine/     platform/, entity/ and engine/
#   game/       platform/, entity/, engine/ and, room by room:
#                 game/input, game/save, game/ui   their own room only
#                 game/stage    input, save, ui
#                 game/script   input, save, ui, stage
#                 game/shell    every room
#   editor/, tools/   anything (they are the top)
#
# Include paths are read as the build reads them: from the source root, or relative to the
# including file when they start with "./" or "../". Each include that reaches above its file's
# floor or room is listed, and the check fails.
#
# -DSOURCE_DIR=<source root>
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "floors.cmake: give -DSOURCE_DIR=<source root>")
endif()

# The engine headers entity code may include: none. The plug-in reads the host through the
# boundary headers of entity/framework (engine_service_table.h, layer_view.h, entity.h).
set(ALLOWED_ENGINE_HEADERS "")

set(floors platform entity engine game editor tools)
set(game_rooms input save ui stage script shell)

# What each floor, and each room of game/, may include.
set(reach_platform platform)
set(reach_entity platform entity)
set(reach_engine platform entity engine)
set(below_game platform entity engine)
set(reach_game/input ${below_game} game/input)
set(reach_game/save ${below_game} game/save)
set(reach_game/ui ${below_game} game/ui)
set(reach_game/stage ${below_game} game/input game/save game/ui game/stage)
set(reach_game/script ${below_game} game/input game/save game/ui game/stage game/script)
set(reach_game/shell ${below_game} game/input game/save game/ui game/stage game/script game/shell)
set(reach_editor ${floors} game/input game/save game/ui game/stage game/script game/shell)
set(reach_tools ${reach_editor})

# The floor, or for game/ the room, of a path relative to the source root ("" for none).
function(unit_of path out)
  set(unit "")
  if(path MATCHES "^game/([^/]+)/")
    set(unit "game/${CMAKE_MATCH_1}")
  elseif(path MATCHES "^([^/]+)/")
    if(CMAKE_MATCH_1 IN_LIST floors)
      set(unit "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${out} "${unit}" PARENT_SCOPE)
endfunction()

set(faults "")
set(checked 0)
foreach(floor IN LISTS floors)
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
       "${SOURCE_DIR}/${floor}/*.h" "${SOURCE_DIR}/${floor}/*.hpp" "${SOURCE_DIR}/${floor}/*.inl"
       "${SOURCE_DIR}/${floor}/*.c" "${SOURCE_DIR}/${floor}/*.cc" "${SOURCE_DIR}/${floor}/*.cpp")
  foreach(source IN LISTS sources)
    math(EXPR checked "${checked} + 1")
    file(RELATIVE_PATH source_name "${SOURCE_DIR}" "${source}")
    unit_of("${source_name}" from)
    if(NOT DEFINED reach_${from})
      string(APPEND faults "  ${source_name}: a folder of game/ that is no room of the floors\n")
      continue()
    endif()
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component(source_folder "${source}" DIRECTORY)
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(path "${CMAKE_MATCH_1}")
      if(path MATCHES "^\\.\\.?/")
        get_filename_component(absolute "${source_folder}/${path}" ABSOLUTE)
        file(RELATIVE_PATH path "${SOURCE_DIR}" "${absolute}")
      endif()
      unit_of("${path}" to)
      if(to STREQUAL "" OR to IN_LIST reach_${from})
        continue()  # the system's, a library's, a file beside the includer, or within reach
      endif()
      if(from STREQUAL "entity" AND path IN_LIST ALLOWED_ENGINE_HEADERS)
        continue()
      endif()
      string(APPEND faults "  ${source_name}: ${from}/ includes ${path}\n")
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "floors.cmake: no source files under ${SOURCE_DIR}")
endif()
if(faults)
  message(FATAL_ERROR "Includes that reach above their floor:\n${faults}")
endif()
message(STATUS "The floors hold: ${checked} files checked")
