#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine.
# Idempotent: when everything is present it does nothing and prints nothing.
set -euo pipefail

need_i386=(libsqlite3-dev:i386 libbenchmark-dev:i386)
need=(g++-multilib lib32asan8 lib32ubsan1 cmake make byacc
      clang libclang-rt-14-dev clang-format
      libdbd-xbase-perl python3-dbfread pgdbf sqlite3)

missing=()
for p in "${need[@]}" "${need_i386[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
