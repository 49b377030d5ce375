#!/usr/bin/env bash
# CI: follows the README in a scratch build tree: tools/run.sh builds only
# its main job there, then runs `tessa smooth` on a small mesh, `tessa
# profile` and `tessa mkres -v` on a one-resource source (its banner first),
# which must succeed with the modules that build made.
# It knows the main job only through tools/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d /tmp/check_run_targets.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/pyramid.obj" <<'OBJ'
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 0.5 0.5 0.1
f 1 2 5
f 2 3 5
f 3 4 5
f 4 1 5
f 4 3 2 1
OBJ
export TESSA_BUILD_DIR="$scratch/build" TESSA_JOBS="${TESSA_JOBS:-8}"
start=$SECONDS
summary=$(bash tools/run.sh smooth "$scratch/pyramid.obj" "$scratch/smoothed.obj")
echo "$summary"
[ "$summary" = "5 faces, 4 with smoothed vertex normals" ] || { echo "check_run_targets: smooth went wrong" >&2; exit 1; }
grep -q '^vn ' "$scratch/smoothed.obj" || { echo "check_run_targets: no normals written" >&2; exit 1; }
bash tools/run.sh profile >/dev/null
cat >"$scratch/one.r" <<'SOURCE'
typedef struct { long value; } One;
resourceclass One 'OnE';
One 1 = { 1 };
SOURCE
output=$(bash tools/run.sh mkres -v "$scratch/one")
banner=${output%%$'\n'*}
[ "$banner" = "05.05.01.57 " ] || { echo "check_run_targets: mkres went wrong" >&2; exit 1; }
echo "check_run_targets: the main job's build runs smooth, profile and mkres ($((SECONDS - start)) s)"
