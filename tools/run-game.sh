#!/usr/bin/env bash
# Builds what the game needs (the program, the plug-ins, the sample data) and runs the game on the
# sample data in build/run; arguments go to the game. The tests are built by tools/run-tests.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh run_game
cd build/run
exec ./tazzo "$@"
