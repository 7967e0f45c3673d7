#!/usr/bin/env bash
# Builds everything and runs the game on the sample data (arguments go to the game).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
cd build/run
exec ./tazzo "$@"
