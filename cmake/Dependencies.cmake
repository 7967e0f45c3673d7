# Every outside library the project uses, as one imported target each (deps::name).
find_package(PkgConfig REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp libwebpdemux)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.3)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(SPIRV_CROSS REQUIRED IMPORTED_TARGET spirv-cross-c-shared)

find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

add_library(deps::sdl2 ALIAS PkgConfig::SDL2)
add_library(deps::sdl2_ttf ALIAS PkgConfig::SDL2_TTF)
add_library(deps::sdl2_mixer ALIAS PkgConfig::SDL2_MIXER)
add_library(deps::sdl2_image ALIAS PkgConfig::SDL2_IMAGE)
add_library(deps::webp ALIAS PkgConfig::WEBP)
add_library(deps::lua ALIAS PkgConfig::LUA)
add_library(deps::tinyxml2 ALIAS PkgConfig::TINYXML2)
add_library(deps::sqlite3 ALIAS PkgConfig::SQLITE3)
add_library(deps::zlib ALIAS PkgConfig::ZLIB)
add_library(deps::epoxy ALIAS PkgConfig::EPOXY)
add_library(deps::egl ALIAS PkgConfig::EGL)
add_library(deps::spirv_cross ALIAS PkgConfig::SPIRV_CROSS)

# glslang's HLSL front end through its C++ API, linked from the static archives of glslang-dev
# (the distribution's shared shaderc is not usable). ENABLE_HLSL unhides the HLSL options.
add_library(deps_glslang INTERFACE)
target_compile_definitions(deps_glslang INTERFACE ENABLE_HLSL=1)
target_link_libraries(deps_glslang INTERFACE
  -Wl,--start-group glslang MachineIndependent GenericCodeGen OGLCompiler OSDependent SPIRV HLSL
  glslang-default-resource-limits SPIRV-Tools-opt SPIRV-Tools -Wl,--end-group Threads::Threads)
add_library(deps::glslang ALIAS deps_glslang)

# Writing animated WebP (muxer) for our own test fixtures.
pkg_check_modules(WEBPMUX REQUIRED IMPORTED_TARGET libwebpmux)
add_library(deps::webpmux ALIAS PkgConfig::WEBPMUX)
