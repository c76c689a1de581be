#!/usr/bin/env bash
# Sets up, builds and starts the game (an off-screen demo when there is no
# display); builds the level analyser, build/vantrel-levels, beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantrel vantrel-levels
exec build/vantrel "$@"
