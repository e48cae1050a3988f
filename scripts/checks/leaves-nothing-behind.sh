#!/usr/bin/env bash
# Runs the whole test suite (ctest, and every test program's test listing
# as the build's test discovery runs it) with a fresh, empty HOME and TMPDIR,
# and fails when the run leaves anything outside the build tree:
#   - anything in that HOME or TMPDIR;
#   - a process of the run still alive (found by the run's TMPDIR in its
#     environment), e.g. a server or an X server a test did not stop;
#   - a new entry in the source tree outside the build trees;
#   - a new entry in the shared temporary folders (/tmp, /var/tmp,
#     /dev/shm, /tmp/.X11-unix) or in the real home (~, ~/.local/share,
#     ~/.cache, ~/.config).
# Other runs on a developer's machine write to the shared folders and the
# real home too, so new entries there fail the check only under CI (CI set,
# nothing else running); elsewhere they are listed as warnings.
#
# How a test keeps to this: it writes only inside its own folder under the
# build tree (ctest gives each test program XDG_DATA_HOME=<build>/test-home/
# <program>) or inside a folder it makes in $TMPDIR and removes at its end
# (ScopedDataHome in KorvaneLib/testsupport does both, HOME included). A
# child process inherits the test's HOME, TMPDIR and XDG_* (point
# XDG_CACHE_HOME and XDG_CONFIG_HOME into the test's folder for programs that
# cache, e.g. Mesa's shader cache, or set MESA_SHADER_CACHE_DISABLE=true).
# An X server (Xvfb) always makes /tmp/.X<n>-lock and /tmp/.X11-unix/X<n>,
# whatever TMPDIR says: the test stops it at its end, which removes both
# (the /tmp/.X11-unix folder itself may stay), and they pass.
#
# Usage: leaves-nothing-behind.sh <build dir> [parallel jobs]
set -uo pipefail

build_dir=${1:?usage: leaves-nothing-behind.sh <build dir> [parallel jobs]}
jobs=${2:-$(nproc)}
root=$(cd "$(dirname "$0")/../.." && pwd)
case "$build_dir" in /*) ;; *) build_dir="$root/$build_dir" ;; esac
strict=0
case "${CI:-}" in "" | false | 0) ;; *) strict=1 ;; esac

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvane-leak-check.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
fresh_home="$scratch/home"
fresh_tmp="$scratch/tmp"
mkdir -p "$fresh_home" "$fresh_tmp"
real_home=${HOME:-/root}

# One line per entry: the shared temporary folders and the real home.
shared_entries() {
  local dir
  for dir in /tmp /var/tmp /dev/shm /tmp/.X11-unix; do
    [ -d "$dir" ] && find "$dir" -mindepth 1 -maxdepth 1 2>/dev/null
  done
  for dir in "$real_home" "$real_home/.local/share" "$real_home/.cache" "$real_home/.config"; do
    [ -d "$dir" ] && find "$dir" -mindepth 1 -maxdepth 1 2>/dev/null
  done
  return 0
}

# Untracked and ignored entries of the source tree, the build trees aside.
source_entries() {
  git -C "$root" rev-parse --is-inside-work-tree > /dev/null 2>&1 || return 0
  git -C "$root" status --porcelain --untracked-files=all --ignored 2>/dev/null \
    | sed -n 's/^[?!][?!] //p' | grep -v '^build[^/]*/' || true
}

# Processes whose environment holds this run's TMPDIR.
run_processes() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    if tr '\0' '\n' 2>/dev/null < "$environ" | grep -qxF "TMPDIR=$fresh_tmp"; then
      echo "$pid $(tr '\0' ' ' 2>/dev/null < "/proc/$pid/cmdline")"
    fi
  done
  return 0
}

# An X server's lock or socket that belongs to a live server of another
# run: not this run's to remove.
foreign_x_entry() {
  local entry=$1 display pid
  case "$entry" in
    /tmp/.X11-unix) return 0 ;;
    /tmp/.X11-unix/X*) display=${entry#/tmp/.X11-unix/X} ;;
    /tmp/.X*-lock) display=${entry#/tmp/.X}; display=${display%-lock} ;;
    *) return 1 ;;
  esac
  pid=$(tr -dc '0-9' 2>/dev/null < "/tmp/.X$display-lock") || return 1
  [ -n "$pid" ] && [ -d "/proc/$pid" ] || return 1
  ! tr '\0' '\n' 2>/dev/null < "/proc/$pid/environ" | grep -qxF "TMPDIR=$fresh_tmp"
}

shared_before=$(shared_entries | sort)
source_before=$(source_entries | sort)

run_env=(env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME
  HOME="$fresh_home" TMPDIR="$fresh_tmp" TMP="$fresh_tmp" TEMP="$fresh_tmp")

echo "leaves-nothing-behind: test listing of every test program"
listing_failed=0
programs=$(ctest --test-dir "$build_dir" --show-only=json-v1 2>/dev/null | python3 -c '
import json, sys
seen = []
for test in json.load(sys.stdin).get("tests", []):
    command = test.get("command") or []
    if command and any(a.startswith("--gtest_filter") for a in command) and command[0] not in seen:
        seen.append(command[0])
print("\n".join(seen))
')
for program in $programs; do
  if ! (cd "$build_dir/bin" && "${run_env[@]}" "$program" --gtest_list_tests > /dev/null 2>&1); then
    echo "leaves-nothing-behind: $program --gtest_list_tests failed" >&2
    listing_failed=1
  fi
done

echo "leaves-nothing-behind: the test suite, HOME=$fresh_home TMPDIR=$fresh_tmp"
"${run_env[@]}" ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
suite=$?

failed=0
report() {
  echo "leaves-nothing-behind: $1" >&2
  sed 's/^/    /' >&2
}

left=$(find "$fresh_home" "$fresh_tmp" -mindepth 1 -maxdepth 3 2>/dev/null | sort)
if [ -n "$left" ]; then
  printf '%s\n' "$left" | report "left in the run's HOME or TMPDIR:"
  failed=1
fi

alive=$(run_processes)
if [ -n "$alive" ]; then
  printf '%s\n' "$alive" | report "processes of the run still alive:"
  failed=1
fi

new_source=$(comm -13 <(printf '%s\n' "$source_before") <(source_entries | sort) | sed '/^$/d')
if [ -n "$new_source" ]; then
  printf '%s\n' "$new_source" | sed "s|^|$root/|" | report "new in the source tree:"
  failed=1
fi

new_shared=""
while IFS= read -r entry; do
  [ -n "$entry" ] || continue
  case "$entry" in "$scratch" | "$scratch"/*) continue ;; esac
  foreign_x_entry "$entry" && continue
  new_shared+="$entry"$'\n'
done < <(comm -13 <(printf '%s\n' "$shared_before") <(shared_entries | sort))
if [ -n "$new_shared" ]; then
  if [ "$strict" -eq 1 ]; then
    printf '%s' "$new_shared" | report "new in the shared temporary folders or the real home:"
    failed=1
  else
    printf '%s' "$new_shared" \
      | report "warning: new in the shared temporary folders or the real home (perhaps another run's; fails under CI):"
  fi
fi

if [ "$suite" -ne 0 ] || [ "$listing_failed" -ne 0 ]; then
  exit 1
fi
if [ "$failed" -ne 0 ]; then
  echo "leaves-nothing-behind: the test run left files or processes behind" >&2
  exit 1
fi
echo "leaves-nothing-behind: nothing left outside the build tree"
