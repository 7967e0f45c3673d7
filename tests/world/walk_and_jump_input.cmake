# Writes worldsim input words for FRAMES frames: in every 300 frames, 60 walking right with the
# jump held for the first 12, then 240 standing, so that the room's enemies come to him (hop on
# him, slide and walk into him) wherever he stops.
# -DFRAMES=<n> -DOUT=<file>
set(text "")
math(EXPR last "${FRAMES} - 1")
foreach(frame RANGE 0 ${last})
  math(EXPR phase "${frame} % 300")
  if(phase LESS 12)
    set(word 48)
  elseif(phase LESS 60)
    set(word 8)
  else()
    set(word 0)
  endif()
  string(APPEND text "${word}\n")
endforeach()
file(WRITE ${OUT} "${text}")
