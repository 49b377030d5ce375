#!/usr/bin/env bash
# Builds the project's main job and runs it: the host program tessa with
# every module and file its commands use (target main_job: the database
# servers, their message file and index-tag libraries, the smoothing
# module, the resource compiler). Arguments go to tessa (default: the SQL shell on the demo
# database). TESSA_BUILD_DIR (default build) and TESSA_JOBS (default the
# number of processors) choose the build tree and the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
build=${TESSA_BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"${TESSA_JOBS:-$(nproc)}" --target main_job >/dev/null
exec "$build"/bin/tessa "${@:-sql}"
