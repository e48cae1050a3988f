#!/usr/bin/env bash
# Runs every check of a configured and built tree. The test suite itself
# (ctest) runs inside checks/leaves-nothing-behind.sh, which watches that it
# leaves nothing outside the build tree; the other checks need more than one
# build (determinism across build types). `make test` is the one command
# that proves the tree.
# Usage: run-tests.sh [build dir] [parallel jobs]
set -euo pipefail
build_dir=${1:-build}
jobs=${2:-$(nproc)}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

failed=0
for check in scripts/checks/*.sh; do
  [ -e "$check" ] || continue
  echo "== $(basename "$check")"
  bash "$check" "$build_dir" "$jobs" || failed=1
done
exit "$failed"
