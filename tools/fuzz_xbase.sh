#!/usr/bin/env bash
# Bounded fuzzing of the xBase engine for CI: builds the fuzz targets with
# clang (-m32, libFuzzer), fills their corpora from the sample files (in the
# build tree only), then runs each target for a bounded number of inputs.
# Exit status 0 when no target found anything.
#   tools/fuzz_xbase.sh [runs-per-target] [build-dir]
set -euo pipefail

runs="${1:-20000}"
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${2:-$here/build-fuzz-xbase}"
samples="$here/../shared/xbase-samples"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DTESSA_FUZZ=ON -DTESSA_BENCH=OFF >/dev/null
cmake --build "$build" --target xbase_files_fuzzer_fp xbase_files_fuzzer_d4 xbase_expr_fuzzer -j6 >/dev/null

out="$build/fuzz/xbase"
# Corpus entries: flags byte, table length, memo length (little-endian
# 16-bit), then the table, its memo and its index (see the fuzz target).
if [ -d "$samples" ]; then
  /usr/bin/python3 - "$samples" "$out" <<'PY'
import os, sys
samples, out = sys.argv[1], sys.argv[2]
def find(base, exts):
    for name in os.listdir(samples):
        stem, ext = os.path.splitext(name)
        if stem.lower() == base.lower() and ext.lower().lstrip('.') in exts:
            return open(os.path.join(samples, name), 'rb').read()
    return b''
for name in os.listdir(samples):
    stem, ext = os.path.splitext(name)
    if ext.lower() != '.dbf':
        continue
    table = open(os.path.join(samples, name), 'rb').read()
    if len(table) > 65535:
        continue
    for flavour, memo_ext, index_ext in (('fp', ('fpt', 'dbt'), ('cdx',)), ('d4', ('dbt', 'fpt'), ('mdx',))):
        memo = find(stem, memo_ext)[:65535]
        index = find(stem, index_ext)
        flags = (1 if memo else 0) | (2 if index else 0)
        data = bytes([flags, len(table) & 255, len(table) >> 8, len(memo) & 255, len(memo) >> 8]) + table + memo + index
        if len(data) <= 65536 + 5:
            with open(os.path.join(out, 'corpus_xbase_files_fuzzer_' + flavour, 'sample_' + stem), 'wb') as f:
                f.write(data)
PY
fi

status=0
for target in xbase_files_fuzzer_fp xbase_files_fuzzer_d4; do
  "$out/$target" -runs="$runs" -max_len=70000 -rss_limit_mb=1024 -print_final_stats=0 \
      "$out/corpus_$target" >"$out/$target.log" 2>&1 || { echo "fuzz: $target found a fault (see $out/$target.log)"; status=1; }
done
"$out/xbase_expr_fuzzer" -runs="$((runs * 5))" -max_len=9000 -rss_limit_mb=1024 \
    "$out/corpus_xbase_expr_fuzzer" "$here/fuzz/xbase/seeds/expr" >"$out/xbase_expr_fuzzer.log" 2>&1 ||
  { echo "fuzz: xbase_expr_fuzzer found a fault (see $out/xbase_expr_fuzzer.log)"; status=1; }
[ "$status" -eq 0 ] && echo "fuzz: xbase targets ran $runs inputs each, nothing found"
exit "$status"
