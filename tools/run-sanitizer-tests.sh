#!/usr/bin/env bash
# The sanitizer build: clang with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz
# targets, in ./build-san. Installs what is missing, configures (once), builds everything and runs
# every test headless, then the fuzz targets' bounded runs; a sanitizer report fails the test that
# met it. Extra arguments go to ctest instead (e.g. -L fuzz for the fuzz targets' bounded runs
# only).
#   --core   builds and runs only the readers', the world's and the scripts' tests (labels
#            foundation, fuzz, world, script): a quicker check by hand
# TAZZO_DEBUG_INFO=full|lines|none chooses how much debug information the build carries (CI:
# lines, enough for the reports' stack traces).
set -euo pipefail
cd "$(dirname "$0")/.."
target=all
labels=()
if [ "${1:-}" = "--core" ]; then
  shift
  target=sanitizer_ci_tests
  labels=(-L '^(foundation|fuzz|world|script)$')
fi
source tools/phase.sh
source tools/ccache-env.sh
tools/install-deps.sh
phase sanitizer build
if [ ! -f build-san/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAZZO_SANITIZE=ON
fi
if [ -n "${TAZZO_DEBUG_INFO:-}" ]; then
  cmake -S . -B build-san -DTAZZO_DEBUG_INFO="${TAZZO_DEBUG_INFO}" > /dev/null
fi
cmake --build build-san -j "$(nproc)" --target "$target"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export TAZZO_MSGBOX=${TAZZO_MSGBOX:-ok}
if [ $# -gt 0 ]; then
  ctest --test-dir build-san --output-on-failure -j "$(nproc)" "${labels[@]}" "$@"
  exit
fi
# Without arguments: the tests, then the fuzz targets' bounded runs, each a phase of its own.
phase sanitizer tests
ctest --test-dir build-san --output-on-failure -j "$(nproc)" "${labels[@]}" -LE '^fuzz$'
phase fuzz runs
ctest --test-dir build-san --output-on-failure -j "$(nproc)" -L '^fuzz$'
