#!/usr/bin/env bash
# Writes the look book: a contact sheet of the game's fixed moments, played
# off-screen from the scripts in tools/lookbook/ (see moments.txt there).
#   tools/lookbook.sh [SHEET.png]     (default: build/lookbook/lookbook.png)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantrel-lookbook
sheet=${1:-build/lookbook/lookbook.png}
exec build/vantrel-lookbook --out build/lookbook --sheet "$sheet"
