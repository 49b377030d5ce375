#!/usr/bin/env bash
# Formats the tree's C++ sources with the one .clang-format at the top.
#   tools/format.sh           rewrites the files in place
#   tools/format.sh --check   changes nothing; fails when a file is not formatted
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
mapfile -t files < <(git ls-files '*.h' '*.hpp' '*.c' '*.cc' '*.cpp')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run -Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
