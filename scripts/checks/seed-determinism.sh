#!/usr/bin/env bash
# The same seed must give the same track and the same sky in every build: an
# online race sends only the seed. Builds trackdump and skydump a second time
# with the other build type (Debug when the main build is optimised, Release
# otherwise) and compares the hashes of a few seeds' tracks, and of their
# skies at every level (painted by six workers), with the main build's.
# Usage: seed-determinism.sh <main build dir> [parallel jobs]
set -euo pipefail

main_build=${1:?usage: seed-determinism.sh <main build dir> [parallel jobs]}
jobs=${2:-$(nproc)}
root=$(cd "$(dirname "$0")/../.." && pwd)
case "$main_build" in /*) ;; *) main_build="$root/$main_build" ;; esac
other_build="$root/build-determinism"

main_dump="$main_build/bin/trackdump"
main_sky="$main_build/bin/skydump"
for program in "$main_dump" "$main_sky"; do
  if [ ! -x "$program" ]; then
    echo "seed-determinism: $program not built" >&2
    exit 1
  fi
done

cache_value() {
  sed -n "s/^$1:[A-Z]*=//p" "$main_build/CMakeCache.txt" | head -n 1
}
main_type=$(cache_value CMAKE_BUILD_TYPE)
case "$main_type" in
  Debug) other_type=Release ;;
  *) other_type=Debug ;;
esac
cxx=$(cache_value CMAKE_CXX_COMPILER)
cc=$(cache_value CMAKE_C_COMPILER)

echo "seed-determinism: ${main_type:-default} build against a $other_type build"
mkdir -p "$other_build"
cmake -S "$root" -B "$other_build" -DCMAKE_BUILD_TYPE="$other_type" \
  ${cxx:+-DCMAKE_CXX_COMPILER="$cxx"} ${cc:+-DCMAKE_C_COMPILER="$cc"} \
  -DKORVANE_SANITIZE=OFF -DKORVANE_TSAN=OFF \
  > "$other_build/determinism-configure.log" 2>&1 || { cat "$other_build/determinism-configure.log"; exit 1; }
cmake --build "$other_build" -j "$jobs" --target trackdump skydump > "$other_build/determinism-build.log" 2>&1 \
  || { tail -n 50 "$other_build/determinism-build.log"; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

failed=0
for seed in 0 1 2 42 12345 -1 2147483647; do
  a=$(XDG_DATA_HOME="$home" "$main_dump" --seed "$seed" | tail -n 1)
  b=$(XDG_DATA_HOME="$home" "$other_build/bin/trackdump" --seed "$seed" | tail -n 1)
  if [ "$a" != "$b" ] || [ "${a%% *}" != "hash" ]; then
    echo "seed-determinism: track of seed $seed differs: $main_type '$a', $other_type '$b'" >&2
    failed=1
  fi
done
for seed in 1 12345 2024; do
  for level in 0 1 2; do
    a=$("$main_sky" --seed "$seed" --level "$level")
    b=$("$other_build/bin/skydump" --seed "$seed" --level "$level")
    if [ "$a" != "$b" ] || [ "$(echo "$a" | tail -n 1 | cut -d ' ' -f 1)" != "hash" ]; then
      echo "seed-determinism: sky of seed $seed at level $level differs: $main_type '$a', $other_type '$b'" >&2
      failed=1
    fi
  done
done
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "seed-determinism: identical tracks and skies"
