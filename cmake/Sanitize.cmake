# The sanitizer build and the fuzz targets.
#
# TAZZO_SANITIZE=ON builds every program, plug-in, test and benchmark with AddressSanitizer and
# UndefinedBehaviorSanitizer; the first error a sanitizer finds ends the program with a report, so
# a test that meets one fails. Use a build folder of its own (docs/testing.md, "Sanitizer build and
# fuzz targets"; tools/run-sanitizer-tests.sh).
#
# TAZZO_FUZZ=ON (needs TAZZO_SANITIZE and clang, whose libFuzzer it uses) also builds the fuzz
# targets of tests/fuzz/ and gives each a short bounded run as a test. The code is then compiled
# with coverage instrumentation for the fuzzer.
#
# Debian's glslang is built without run-time type information, so the one file that talks to it
# is compiled without the vptr check (tazzo_without_vptr_check).
option(TAZZO_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(_tazzo_fuzz_default OFF)
if(TAZZO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(_tazzo_fuzz_default ON)
endif()
option(TAZZO_FUZZ "Build the fuzz targets and their bounded runs (clang sanitizer build)"
       ${_tazzo_fuzz_default})

if(TAZZO_FUZZ AND NOT (TAZZO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
  message(FATAL_ERROR "TAZZO_FUZZ needs TAZZO_SANITIZE=ON and clang (CC=clang CXX=clang++)")
endif()

# Options the tests' runs get (tazzo_add_test and the trace tests add them): a stack trace
# with every undefined-behaviour report, and the leak suppressions of the system libraries
# (tests/sanitizer/lsan.supp). Without them the defaults still stop at the first report.
# The leak check does not follow the dynamic thread-local blocks of loaded libraries
# (intercept_tls_get_addr=0): with clang 14's runtime on this C library its record of them can
# hold stale ranges, and the check then crashes scanning them at exit ("Tracer caught signal 11")
# in whichever test happens to leave such a record (seen with the editor's tests).
set(TAZZO_SANITIZER_ENV "")
set(TAZZO_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/sanitizer/lsan.supp)

if(TAZZO_SANITIZE)
  set(TAZZO_SANITIZER_ENV "TAZZO_SANITIZER_BUILD=1" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
                          "LSAN_OPTIONS=suppressions=${TAZZO_LSAN_SUPPRESSIONS}:print_suppressions=0:intercept_tls_get_addr=0")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The entity tests compare the dynamic types of entities they just made, on purpose.
    add_compile_options(-Wno-potentially-evaluated-expression)
    # One sanitizer runtime, a shared library, for the programs and the plug-ins they load: the
    # programs keep exporting nothing, and the plug-ins still link with no undefined symbol. The
    # fuzz targets, which load no plug-in, keep libFuzzer's static runtime.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                    OUTPUT_VARIABLE _tazzo_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(_tazzo_asan_runtime_dir ${_tazzo_asan_runtime} DIRECTORY)
    set(_tazzo_shared_runtime "$<NOT:$<BOOL:$<TARGET_PROPERTY:TAZZO_FUZZ_TARGET>>>")
    add_link_options("$<${_tazzo_shared_runtime}:-shared-libsan>"
                     "$<${_tazzo_shared_runtime}:-Wl,-rpath,${_tazzo_asan_runtime_dir}>")
  endif()
  if(TAZZO_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()

# A quicker part to check by hand (tools/run-sanitizer-tests.sh --core; CI runs everything): the
# tests of these labels, that is the readers' (foundation, fuzz), the world's and the scripts',
# and what they need, built by the target sanitizer_ci_tests. tazzo_sanitizer_ci_needs(<target> <labels>) notes a test's
# program when one of its labels is among them.
set(TAZZO_SANITIZER_CI_LABELS foundation world script fuzz)
function(tazzo_sanitizer_ci_needs target)
  foreach(label IN LISTS ARGN)
    if(label IN_LIST TAZZO_SANITIZER_CI_LABELS)
      set_property(GLOBAL APPEND PROPERTY TAZZO_SANITIZER_CI_TARGETS ${target})
      return()
    endif()
  endforeach()
endfunction()

function(_tazzo_add_sanitizer_ci_target)
  get_property(targets GLOBAL PROPERTY TAZZO_SANITIZER_CI_TARGETS)
  list(REMOVE_DUPLICATES targets)
  add_custom_target(sanitizer_ci_tests)
  if(targets)
    add_dependencies(sanitizer_ci_tests ${targets})
  endif()
endfunction()
if(TAZZO_SANITIZE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tazzo_add_sanitizer_ci_target)
endif()

# tazzo_without_vptr_check(<target> <source>...): those sources of the target compile without
# the vptr check (code whose classes derive from or call into a library built without RTTI).
function(tazzo_without_vptr_check target)
  if(NOT TAZZO_SANITIZE)
    return()
  endif()
  foreach(src IN LISTS ARGN)
    set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES
      COMPILE_OPTIONS -fno-sanitize=vptr
      SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# tazzo_add_fuzz_target(NAME SOURCES ... [LIBS ...] [SEEDS dir-or-file ...] [DICT file]
#                       [MAX_LEN bytes] [RUNS n] [LABEL label])
# A libFuzzer program <build>/fuzz/NAME and, as the test NAME, its bounded run: RUNS inputs
# (default 20000) from a fixed seed, starting from the seed files (folders are taken whole),
# with the dictionary. New inputs go to <build>/fuzz/NAME.corpus, never to the sources.
function(tazzo_add_fuzz_target name)
  if(NOT TAZZO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "DICT;MAX_LEN;RUNS;LABEL" "SOURCES;LIBS;SEEDS;DEPENDS" ${ARGN})
  if(NOT F_RUNS)
    set(F_RUNS 20000)
  endif()
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 4096)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
                                           UNITY_BUILD OFF TAZZO_FUZZ_TARGET ON)
  if(F_DEPENDS)
    add_dependencies(${name} ${F_DEPENDS})
  endif()
  # Readers print their complaints about bad input; the fuzzer's own lines and the sanitizers'
  # reports still reach the log.
  set(args -runs=${F_RUNS} -seed=1 -max_len=${F_MAX_LEN} -rss_limit_mb=2048 -timeout=20
           -close_fd_mask=3 -print_final_stats=1)
  if(F_DICT)
    list(APPEND args -dict=${F_DICT})
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> "-DARGS=${args}"
            -DCORPUS=${CMAKE_BINARY_DIR}/fuzz/${name}.corpus "-DSEEDS=${F_SEEDS}"
            -P ${CMAKE_SOURCE_DIR}/cmake/run_fuzz_target.cmake)
  if(NOT F_LABEL)
    set(F_LABEL fuzz)
  endif()
  tazzo_sanitizer_ci_needs(${name} fuzz)
  set_tests_properties(${name} PROPERTIES LABELS "${F_LABEL};fuzz" TIMEOUT 900
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;TAZZO_MSGBOX=ok")
endfunction()
