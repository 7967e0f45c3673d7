#!/usr/bin/env bash
# The sanitizer build: clang with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz
# targets, in ./build-san. Installs what is missing, configures (once), builds and runs the tests
# headless; a sanitizer report fails the test that met it. Extra arguments go to ctest (e.g.
# -L fuzz for the fuzz targets' bounded runs only).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
if [ ! -f build-san/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAZZO_SANITIZE=ON
fi
cmake --build build-san -j "$(nproc)"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export TAZZO_MSGBOX=${TAZZO_MSGBOX:-ok}
ctest --test-dir build-san --output-on-failure -j "$(nproc)" "$@"
