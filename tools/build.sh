#!/usr/bin/env bash
# Installs what is missing, configures (once) and builds into ./build: every target, or only the
# targets named as arguments (e.g. tools/build.sh run_game).
# TAZZO_WERROR=ON in the environment makes every compiler warning an error (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/phase.sh
phase packages
tools/install-deps.sh
phase normal build
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if [ -n "${TAZZO_WERROR:-}" ]; then
  cmake -S . -B build -DTAZZO_WERROR="${TAZZO_WERROR}" > /dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build build -j "$(nproc)" --target "$@"
else
  cmake --build build -j "$(nproc)"
fi
