# Copies a map source with one more placement, the type TYPE on tile (X, Y) with the map
# attributes ATTRS (optional, e.g. arg="1:fight"), put first in the map's first layer.
# -DIN=<map.pxm.xml> -DOUT=<map.pxm.xml> -DTYPE=<type> -DX=<x> -DY=<y> [-DATTRS=<attributes>]
file(READ ${IN} text)
string(FIND "${text}" "<ENT " at)
if(at LESS 0)
  message(FATAL_ERROR "${IN} places no entity")
endif()
string(SUBSTRING "${text}" 0 ${at} head)
string(SUBSTRING "${text}" ${at} -1 tail)
set(extra "")
if(DEFINED ATTRS AND NOT ATTRS STREQUAL "")
  set(extra " ${ATTRS}")
endif()
file(WRITE ${OUT} "${head}<ENT name=\"${TYPE}\" x=\"${X}\" y=\"${Y}\"${extra}/>\n    ${tail}")
