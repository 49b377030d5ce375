#!/usr/bin/env bash
# Builds the project and runs the main job: the host program tessa, which
# loads the database server modules and talks to them. Arguments go to
# tessa (default: the SQL shell on the demo database).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target tessa tabsrvfp tabsrvd4 >/dev/null
exec build/bin/tessa "${@:-sql}"
