# What a build costs: debug information, the linker, the test programs' precompiled headers.
#
# TAZZO_DEBUG_INFO: how much debug information the code carries. "full" (the default) is the build
# type's (-g for RelWithDebInfo and Debug); "lines" (-g1) keeps only functions and lines, enough
# for stack traces and sanitizer reports; "none" (-g0) keeps nothing. CI builds with "none" (the
# normal build) and "lines" (the sanitizer build): most of a full build's disk and a good part of
# its compile and link time is debug information nobody reads there.
set(TAZZO_DEBUG_INFO full CACHE STRING "Debug information: full (the build type's), lines or none")
set_property(CACHE TAZZO_DEBUG_INFO PROPERTY STRINGS full lines none)
if(TAZZO_DEBUG_INFO STREQUAL "lines")
  add_compile_options(-g1)
elseif(TAZZO_DEBUG_INFO STREQUAL "none")
  add_compile_options(-g0)
elseif(NOT TAZZO_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "TAZZO_DEBUG_INFO must be full, lines or none, not ${TAZZO_DEBUG_INFO}")
endif()

# TAZZO_LINKER: the linker the compilers call (-fuse-ld=...). LLVM's lld by default where it is
# installed: it links the test programs several times faster than the system's ld.bfd. Empty for
# the compiler's default.
find_program(TAZZO_LLD ld.lld)
set(_tazzo_linker_default "")
if(TAZZO_LLD)
  set(_tazzo_linker_default lld)
endif()
set(TAZZO_LINKER "${_tazzo_linker_default}" CACHE STRING "Linker for -fuse-ld= (empty: the compiler's)")
if(TAZZO_LINKER)
  add_link_options(-fuse-ld=${TAZZO_LINKER})
endif()

# TAZZO_TEST_OPTIMIZE: how the test programs' own code is optimized (the libraries, programs and
# plug-ins they test keep the build type's, and so do the benchmarks). The test files are most of
# the build's compile time, and at -O2 the optimizer takes about a third of theirs (GoogleTest's
# and gMock's templates above all), while the time they run is spent in the libraries. Floating
# point gives the same results at every level (SSE arithmetic, -ffp-contract=off). Empty: the
# build type's.
set(TAZZO_TEST_OPTIMIZE -O1 CACHE STRING "Optimization flag of the test programs' own code (empty: the build type's)")

# TAZZO_TEST_PCH: the test programs compile GoogleTest, gMock and the standard library's common
# headers (tests/test_pch.h) once, as a precompiled header, instead of once per test file: they
# are a good part of each test file's compile time. A precompiled header is only used with the
# compile flags it was made with. The test programs' flags are all the same: the project's, plus
# what SDL gives its users (-D_REENTRANT, through the platform layer every test links); other
# outside libraries, Qt among them, are private to the libraries using them. So every test program
# takes the one made by the small program tazzo_test_pch, which links SDL for its flags. A library
# that gave its users a flag of its own would fail their builds with "-Winvalid-pch" (GCC, with
# TAZZO_WERROR) or a mismatch (clang): link it to tazzo_test_pch too.
option(TAZZO_TEST_PCH "Precompiled headers for the test programs" ON)
if(TAZZO_TEST_PCH)
  add_executable(tazzo_test_pch ${CMAKE_SOURCE_DIR}/tests/test_pch.cpp)
  target_link_libraries(tazzo_test_pch PRIVATE deps::sdl2 GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(tazzo_test_pch PRIVATE ${TAZZO_TEST_OPTIMIZE})
  target_precompile_headers(tazzo_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/tests/test_pch.h)
  set_target_properties(tazzo_test_pch PROPERTIES UNITY_BUILD OFF
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/pch)
endif()

# tazzo_use_test_pch(<test target>): the target takes the test programs' precompiled header.
function(tazzo_use_test_pch target)
  if(TAZZO_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM tazzo_test_pch)
  endif()
endfunction()

# TAZZO_TEST_UNITY: the test programs are unity builds (tazzo_add_test): up to
# TAZZO_TEST_UNITY_BATCH test files of a program compile as one translation unit, which parses the
# project's headers they share once instead of once per file, the biggest part of the tests' build.
# Local helpers of the files of one program (anonymous namespaces, static functions, fixtures,
# `using` declarations and macros) therefore must not clash; a file that cannot join is named
# by tazzo_test_alone(<file>...) in its folder's CMakeLists.txt and compiled on its own.
option(TAZZO_TEST_UNITY "Unity builds for the test programs" ON)
set(TAZZO_TEST_UNITY_BATCH 16 CACHE STRING "Test files per translation unit of a test program's unity build")

# tazzo_test_alone(<source>...): these test files of the current folder are compiled one by one,
# outside their program's unity build.
function(tazzo_test_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
