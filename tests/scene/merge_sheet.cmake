# Writes a sprite-sheet source that adds the texture ids and animations of FRAGMENT (a file
# with one <Pid> and one <Ani> section) to those of the sheet source BASE.
# -DBASE=<sheet .pid.xml> -DFRAGMENT=<fragment> -DOUT=<merged .pid.xml>
file(READ ${BASE} base)
file(READ ${FRAGMENT} fragment)
string(REGEX MATCH "<Pid>(.*)</Pid>" _ "${fragment}")
set(rects "${CMAKE_MATCH_1}")
string(REGEX MATCH "<Ani>(.*)</Ani>" _ "${fragment}")
set(animations "${CMAKE_MATCH_1}")
if(rects STREQUAL "" OR animations STREQUAL "")
  message(FATAL_ERROR "${FRAGMENT}: no <Pid> or <Ani> section")
endif()
string(REPLACE "</Pid>" "${rects}</Pid>" base "${base}")
string(REPLACE "</Ani>" "${animations}</Ani>" base "${base}")
file(WRITE ${OUT} "${base}")
