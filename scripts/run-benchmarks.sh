#!/usr/bin/env bash
# Runs every benchmark program of a built tree (programs named bench_*).
set -euo pipefail
build_dir=${1:-build}
shopt -s nullglob
for b in "$build_dir"/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b"
done
