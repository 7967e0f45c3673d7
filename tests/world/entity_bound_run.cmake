# Runs worldsim and requires that, after the last frame, every entity of the layers lies within
# one screen (640 x 360 px) of the map and at a finite position, that no entity of the types
# ABSENT is left, that there are at most MAX of them (when given), and that stderr holds each
# line of LINES.
# -DPROGRAM=worldsim -DMAP=<map> -DARGS=<list> -DTRACE=<out> -DMAP_PX=<width;height>
# [-DMAX=<count>] [-DABSENT=<types>] [-DLINES=<texts>]
cmake_policy(SET CMP0057 NEW)  # IN_LIST
execute_process(COMMAND ${PROGRAM} --map ${MAP} ${ARGS} --trace ${TRACE}
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "worldsim failed (${result}):\n${errors}")
endif()
foreach(line IN LISTS LINES)
  string(FIND "${errors}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "stderr lacks \"${line}\":\n${errors}")
  endif()
endforeach()
list(GET MAP_PX 0 width)
list(GET MAP_PX 1 height)
math(EXPR right "${width} + 640")
math(EXPR bottom "${height} + 360")
file(READ ${TRACE} text)
string(JSON layers LENGTH "${text}" final layers)
set(count 0)
math(EXPR last_layer "${layers} - 1")
foreach(l RANGE ${last_layer})
  foreach(list IN ITEMS objects enemies effects)
    string(JSON n LENGTH "${text}" final layers ${l} ${list})
    if(n EQUAL 0)
      continue()
    endif()
    math(EXPR count "${count} + ${n}")
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      string(JSON e GET "${text}" final layers ${l} ${list} ${i})
      string(JSON type GET "${e}" type)
      string(JSON x GET "${e}" x)
      string(JSON y GET "${e}" y)
      if(type IN_LIST ABSENT)
        message(FATAL_ERROR "a ${type} is left: ${e}")
      endif()
      # Numbers like 1.2e+06 or null: anything but a plain decimal is out of reach here.
      if(NOT x MATCHES "^-?[0-9]+(\\.[0-9]+)?$" OR NOT y MATCHES "^-?[0-9]+(\\.[0-9]+)?$"
         OR x LESS -640 OR x GREATER ${right} OR y LESS -360 OR y GREATER ${bottom})
        message(FATAL_ERROR "an entity is left more than a screen outside the map: ${e}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(DEFINED MAX AND count GREATER MAX)
  message(FATAL_ERROR "${count} entities after the run, more than ${MAX} (${TRACE})")
endif()
