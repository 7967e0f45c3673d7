# Helpers shared by every folder.

# tazzo_add_test(NAME LABEL <label> SOURCES ... [LIBS ...] [WORKING_DIRECTORY dir] [ENV k=v ...])
# One GoogleTest program = one ctest entry, carrying the issue label. Tests run headless and
# every message box is answered without blocking.
function(tazzo_add_test name)
  cmake_parse_arguments(T "" "LABEL;WORKING_DIRECTORY;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${TAZZO_TEST_OPTIMIZE})
  tazzo_use_test_pch(${name})
  # Unity build (TAZZO_TEST_UNITY, cmake/BuildSpeed.cmake): the test files of one program are
  # compiled TAZZO_TEST_UNITY_BATCH at a time as one translation unit, so their local helpers
  # must not share names (tazzo_test_alone for a file that cannot join).
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           UNITY_BUILD ${TAZZO_TEST_UNITY}
                                           UNITY_BUILD_BATCH_SIZE ${TAZZO_TEST_UNITY_BATCH})
  if(TAZZO_TEST_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC warns about a fixture in an anonymous namespace once its file is included in another.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  tazzo_sanitizer_ci_needs(${name} ${T_LABEL})
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABEL}"
    TIMEOUT ${T_TIMEOUT}
    # The programs' compiled shaders stay in the build's own cache folder, not the user's.
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;QT_QPA_PLATFORM=offscreen;TAZZO_MSGBOX=ok;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache;TAZZO_SOURCE_DIR=${CMAKE_SOURCE_DIR};TAZZO_RUN_DIR=${TAZZO_RUN_DIR};TAZZO_PROBE_RUN_DIR=${TAZZO_PROBE_RUN_DIR};${T_ENV};${TAZZO_SANITIZER_ENV}")
endfunction()

# tazzo_add_program_test(NAME LABEL <label> SOURCES ... [LIBS ...]): a test that runs the real game
# program, whose path it finds in TAZZO_PROGRAM, on the sample data with the plug-ins built.
function(tazzo_add_program_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  tazzo_add_test(${name} LABEL ${T_LABEL} SOURCES ${T_SOURCES} LIBS ${T_LIBS}
    ENV TAZZO_PROGRAM=$<TARGET_FILE:tazzo>)
  add_dependencies(${name} tazzo)
  tazzo_needs_sample_game(${name})
endfunction()

# tazzo_needs_sample_game(TARGET): TARGET is built after the sample data folder and the entity
# plug-ins it runs with.
function(tazzo_needs_sample_game target)
  add_dependencies(${target} sample_data)
  foreach(plugin BF_Entity BF_System)
    if(TARGET ${plugin})
      add_dependencies(${target} ${plugin})
    endif()
  endforeach()
endfunction()

# tazzo_add_bench(NAME SOURCES ... [LIBS ...]): a Google Benchmark program in <build>/bench.
function(tazzo_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} bench_program_heap platform benchmark::benchmark
                        benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# tazzo_add_program(NAME SOURCES ... [LIBS ...]): a program of the runnable folder <build>/run.
function(tazzo_add_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TAZZO_RUN_DIR})
endfunction()

# tazzo_add_plugin(NAME SOURCES ... [LIBS ...] [OUTPUT_DIRECTORY dir]): an entity plug-in
# <build>/run/data/entity/NAME.so, or dir/NAME.so (a test's scratch data folder).
# Built with hidden visibility; it exports only the functions marked for export.
function(tazzo_add_plugin name)
  cmake_parse_arguments(P "" "OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  if(NOT P_OUTPUT_DIRECTORY)
    set(P_OUTPUT_DIRECTORY ${TAZZO_PLUGIN_DIR})
  endif()
  add_library(${name} MODULE ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIRECTORY})
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
endfunction()

# tazzo_pack_xml(<list var> <source .xml> <packed file>): the text source packed by pxpack at build
# time; the packed file is appended to <list var>.
function(tazzo_pack_xml var src out)
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND pxpack pack-xml ${src} ${out}
    DEPENDS ${src} pxpack VERBATIM)
  set(${var} ${${var}} ${out} PARENT_SCOPE)
endfunction()

# tazzo_webpgen(<list var> <text description> <picture>): the picture written by webpgen from its
# text description at build time; the picture is appended to <list var>.
function(tazzo_webpgen var src out)
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND webpgen ${src} ${out}
    DEPENDS ${src} webpgen VERBATIM)
  set(${var} ${${var}} ${out} PARENT_SCOPE)
endfunction()

# tazzo_striker_room(TEST <test> ROOM <map> PLUGIN <name> SOURCE <file> ENT <attributes> ENV <var>):
# a room run of <test> with a test plug-in standing in for a winner. The extra data folder
# (./striker_data of the current build folder, named to the test by the environment variable
# <var>) holds the plug-in and the sample map <map> with an ENT of the plug-in's kind
# "test_<name>" and <attributes> placed last on its layer. Called again with the same plug-in and
# another map, it adds that map to the folder.
function(tazzo_striker_room)
  cmake_parse_arguments(S "" "TEST;ROOM;PLUGIN;SOURCE;ENT;ENV" "" ${ARGN})
  set(extra ${CMAKE_CURRENT_BINARY_DIR}/striker_data)
  if(NOT TARGET ${S_PLUGIN})
    tazzo_add_plugin(${S_PLUGIN} SOURCES ${S_SOURCE} LIBS entity_framework
      OUTPUT_DIRECTORY ${extra}/entity)
  endif()
  set(source ${CMAKE_SOURCE_DIR}/data/map/${S_ROOM}.pxm.xml)
  file(READ ${source} room_map)
  string(REPLACE "  </Layer>\n</Pxm>"
    "    <ENT name=\"test_${S_PLUGIN}\" ${S_ENT}/>\n  </Layer>\n</Pxm>" room_map "${room_map}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/striker_${S_ROOM}.pxm.xml "${room_map}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  set(files "")
  tazzo_pack_xml(files ${CMAKE_CURRENT_BINARY_DIR}/striker_${S_ROOM}.pxm.xml
                 ${extra}/map/${S_ROOM}.pxm)
  add_custom_target(${S_PLUGIN}_${S_ROOM}_data ALL DEPENDS ${files} ${S_PLUGIN})
  add_dependencies(${S_TEST} ${S_PLUGIN}_${S_ROOM}_data)
  get_test_property(${S_TEST} ENVIRONMENT environment)
  if(NOT "${S_ENV}=${extra}" IN_LIST environment)
    set_property(TEST ${S_TEST} APPEND PROPERTY ENVIRONMENT "${S_ENV}=${extra}")
  endif()
endfunction()

# tazzo_grid_map(var grid source out): a test map written from its text grid
# (tests/enemies/grid_map.cmake) to the map source `source`, then packed to `out`, which is
# appended to the list `var`.
function(tazzo_grid_map var grid source out)
  set(script ${CMAKE_SOURCE_DIR}/tests/enemies/grid_map.cmake)
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DIN=${grid} -DOUT=${source} -P ${script}
    DEPENDS ${grid} ${script} VERBATIM)
  tazzo_pack_xml(${var} ${source} ${out})
  set(${var} ${${var}} PARENT_SCOPE)
endfunction()

# tazzo_add_trace_test(NAME LABEL <label> WORKING_DIRECTORY dir [MAP map] ARGS ... TRACE out
#                      EXPECTED file): worldsim run in dir on the map (by default the probe map),
# its JSON trace compared with the checked-in one (tests/world/compare_trace.cmake).
function(tazzo_add_trace_test name)
  cmake_parse_arguments(T "" "LABEL;WORKING_DIRECTORY;MAP;TRACE;EXPECTED" "ARGS" ${ARGN})
  set(map_define "")
  if(T_MAP)
    set(map_define -DMAP=${T_MAP})
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:worldsim> ${map_define} "-DARGS=${T_ARGS}"
            -DTRACE=${T_TRACE} -DEXPECTED=${T_EXPECTED}
            -P ${CMAKE_SOURCE_DIR}/tests/world/compare_trace.cmake
    WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL}
    ENVIRONMENT "TAZZO_MSGBOX=ok;SDL_VIDEODRIVER=offscreen;${TAZZO_SANITIZER_ENV}")
  tazzo_sanitizer_ci_needs(worldsim ${T_LABEL})
endfunction()
