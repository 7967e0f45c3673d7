#!/usr/bin/env bash
# Installs what is missing, configures (once) and builds into ./build: every target, or only the
# targets named as arguments (e.g. tools/build.sh run_game).
# TAZZO_WERROR=ON in the environment makes every compiler warning an error (CI sets it);
# TAZZO_DEBUG_INFO=full|lines|none chooses how much debug information the build carries (CI: none).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/ccache-env.sh
source tools/phase.sh
phase packages
tools/install-deps.sh
phase normal build
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
options=()
[ -n "${TAZZO_WERROR:-}" ] && options+=(-DTAZZO_WERROR="${TAZZO_WERROR}")
[ -n "${TAZZO_DEBUG_INFO:-}" ] && options+=(-DTAZZO_DEBUG_INFO="${TAZZO_DEBUG_INFO}")
if [ ${#options[@]} -gt 0 ]; then
  cmake -S . -B build "${options[@]}" > /dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build build -j "$(nproc)" --target "$@"
else
  cmake --build build -j "$(nproc)"
fi
