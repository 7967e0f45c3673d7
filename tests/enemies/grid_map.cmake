# Writes a map source (.pxm.xml) from a text grid: cmake -DIN=<grid> -DOUT=<map.xml> -P grid_map.cmake
# The grid file holds, in any order before its grid:
#   # comment
#   map <MapName>
#   ent <type> <column> <row> [attributes as written in a map, e.g. lr="true" arg="7"]
#   grid
# followed by the rows of the main layer, one character per 16-px cell, on the tile set
# "enemy_tiles" (whose cell (a % 16, a / 16) has attribute a):
#   .  nothing            #  solid block (2)      ~  water (17)         ^  damaging (65)
#   *  breakable (67)     %  special tile (31: solid for objects and for the special-tile test,
#                            water for the other entities)
#   a..l  slopes 3..14    A..L  water slopes 19..30
#   =  solid with the water numbers (18)      _  solid without friction (34)
#   -  solid without friction (50)                 !  hurting liquid (83)
set(chars "#~^*%abcdefghijklABCDEFGHIJKL=_-!")
set(attributes 2 17 65 67 31 3 4 5 6 7 8 9 10 11 12 13 14 19 20 21 22 23 24 25 26 27 28 29 30
               18 34 50 83)

file(STRINGS ${IN} lines)
set(name "")
set(ents "")
set(rows "")
set(in_grid FALSE)
foreach(line IN LISTS lines)
  if(in_grid)
    list(APPEND rows "${line}")
  elseif(line MATCHES "^map (.+)$")
    set(name "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ent ([^ ]+) ([0-9]+) ([0-9]+) ?(.*)$")
    string(APPEND ents "    <ENT name=\"${CMAKE_MATCH_1}\" x=\"${CMAKE_MATCH_2}\" y=\"${CMAKE_MATCH_3}\" ${CMAKE_MATCH_4}/>\n")
  elseif(line STREQUAL "grid")
    set(in_grid TRUE)
  elseif(NOT line MATCHES "^#" AND NOT line STREQUAL "")
    message(FATAL_ERROR "${IN}: not understood: ${line}")
  endif()
endforeach()
if(name STREQUAL "" OR NOT rows)
  message(FATAL_ERROR "${IN}: a map name and a grid are required")
endif()

list(LENGTH rows height)
list(GET rows 0 first)
string(LENGTH "${first}" width)
set(cells "")
set(y 0)
foreach(row IN LISTS rows)
  string(LENGTH "${row}" length)
  if(NOT length EQUAL width)
    message(FATAL_ERROR "${IN}: row ${y} has ${length} cells, the first has ${width}")
  endif()
  math(EXPR last "${width} - 1")
  foreach(x RANGE ${last})
    string(SUBSTRING "${row}" ${x} 1 c)
    if(c STREQUAL ".")
      continue()
    endif()
    string(FIND "${chars}" "${c}" index)
    if(index EQUAL -1)
      message(FATAL_ERROR "${IN}: unknown cell '${c}' at ${x}, ${y}")
    endif()
    list(GET attributes ${index} a)
    math(EXPR px "${a} % 16")
    math(EXPR py "${a} / 16")
    string(APPEND cells "    <ID pxmX=\"${x}\" pxmY=\"${y}\" pxaX=\"${px}\" pxaY=\"${py}\"/>\n")
  endforeach()
  math(EXPR y "${y} + 1")
endforeach()

file(WRITE ${OUT} "<Pxm MapName=\"${name}\" MapW=\"${width}\" MapH=\"${height}\">\n"
     "  <Layer Visiable=\"true\" Name=\"main\" LayerType=\"0\" Order=\"100\" PxaName=\"enemy_tiles\">\n"
     "${cells}${ents}  </Layer>\n</Pxm>\n")
