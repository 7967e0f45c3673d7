#!/usr/bin/env bash
# Builds everything and runs every test headless. Extra arguments go to ctest (e.g. -L render).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
source tools/phase.sh
phase tests
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export TAZZO_MSGBOX=${TAZZO_MSGBOX:-ok}
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
