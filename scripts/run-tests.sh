#!/usr/bin/env bash
# Runs every test of a configured and built tree through ctest.
# Extra checks that need more than one build (determinism across build types)
# run from here too, so `make test` is the one command that proves the tree.
set -euo pipefail
build_dir=${1:-build}
jobs=${2:-$(nproc)}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

for check in scripts/checks/*.sh; do
  [ -e "$check" ] || continue
  echo "== $(basename "$check")"
  bash "$check" "$build_dir"
done

ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
