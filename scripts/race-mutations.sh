#!/usr/bin/env bash
# Makes, one at a time, small wrong changes to the race simulation and the
# timer in a scratch copy of the tree, rebuilds the tests that should notice,
# and reports which tests caught each change. A change no test catches is a
# hole in the tests. Run by hand (not part of `make test`):
#
#   bash scripts/race-mutations.sh [JOBS]      (default 4 build jobs)
#
# The scratch copy is a detached worktree of HEAD in a temporary folder,
# removed on exit; the real tree is never touched. Uncommitted changes are
# therefore not tried: commit first.
set -euo pipefail
jobs=${1:-4}
repo=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvane-mutations.XXXXXX")
src=$scratch/src
build=$scratch/build

cleanup() {
  git -C "$repo" worktree remove --force "$src" > /dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

git -C "$repo" worktree add --detach --quiet "$src" HEAD
echo "scratch copy of $(git -C "$src" log --oneline -1) in $src"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_BENCH=OFF > "$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; exit 1; }

# Builds a test program and runs it; prints the names of its failing tests.
run_tests() {
  local target=$1
  if ! cmake --build "$build" --target "$target" -j "$jobs" > "$scratch/build.log" 2>&1; then
    echo "BUILD-FAILED"
    return
  fi
  local home=$scratch/home
  rm -rf "$home" && mkdir -p "$home"
  (cd "$build/bin" && XDG_DATA_HOME=$home timeout 600 "./$target" --gtest_brief=1 2>&1 || true) |
    sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_]*\.[A-Za-z0-9_/]*\).*/\1/p' | sort -u
}

for target in RaceTests KorvaneLibTests; do
  if [ -n "$(run_tests "$target")" ]; then
    echo "$target fails without any change: fix that first" >&2
    exit 1
  fi
done

caught=0
missed=0
# mutate <description> <file> <test program> <sed arguments...>
mutate() {
  local what=$1 file=$2 target=$3
  shift 3
  local path=$src/$file
  cp "$path" "$scratch/original"
  sed -i "$@" "$path"
  if cmp -s "$path" "$scratch/original"; then
    printf '%-58s NOT APPLIED (pattern not found in %s)\n' "$what" "$file"
    missed=$((missed + 1))
    return
  fi
  local failed
  failed=$(run_tests "$target" | tr '\n' ' ')
  cp "$scratch/original" "$path"
  if [ "$failed" = "BUILD-FAILED " ]; then
    printf '%-58s DOES NOT BUILD (see the change in the script)\n' "$what"
    missed=$((missed + 1))
  elif [ -z "$failed" ]; then
    printf '%-58s NOT CAUGHT\n' "$what"
    missed=$((missed + 1))
  else
    printf '%-58s caught by %s\n' "$what" "$failed"
    caught=$((caught + 1))
  fi
}

physics=Simulation/Race/src/RacePhysics.cpp
logic=Simulation/Race/src/GameLogic.cpp
mutate "brake strength 30 -> 15" $physics RaceTests -e 's/_brakeStrength(30.0f)/_brakeStrength(15.0f)/'
mutate "lateral friction 30 -> 15" $physics RaceTests -e 's/_lateralFriction(30.0f)/_lateralFriction(15.0f)/'
mutate "braking removed" $physics RaceTests -e '/inputs.getBrake() \* _brakeStrength;/d'
mutate "lift removed" $physics RaceTests \
  -e 's/sum += M.orientation \* glm::vec3(0.0f, LIFT_GAIN \* (LIFT_HEIGHT - p), 0.0f);/;/'
mutate "lift threshold 2 -> 3" $physics RaceTests -e 's/if (P.local.y > LIFT_HEIGHT)/if (P.local.y > 3.0f)/'
mutate "lift gain 10 -> 5" $physics RaceTests -e 's/LIFT_GAIN = 10.0f/LIFT_GAIN = 5.0f/'
mutate "yaw damping 5 -> 4" $physics RaceTests -e 's/YAW_DAMPING = 5.0f/YAW_DAMPING = 4.0f/'
mutate "yaw damping 5 -> 0.5" $physics RaceTests -e 's/YAW_DAMPING = 5.0f/YAW_DAMPING = 0.5f/'
mutate "fall factor 0.6 -> 0.7" $physics RaceTests -e 's/FALL_FACTOR = 0.6f/FALL_FACTOR = 0.7f/'
mutate "on-track band top 2 -> 3" $physics RaceTests -e 's/TRACK_BAND_TOP = 2.0f/TRACK_BAND_TOP = 3.0f/'
mutate "on-track lateral margin 0.7 -> 1.4" $physics RaceTests -e 's/LATERAL_MARGIN = 0.7f/LATERAL_MARGIN = 1.4f/'
mutate "surface hold keeps the sideways velocity" $physics RaceTests -e '/v2 = v2 - along(v2, s);/d'
mutate "bonus pick-up distance 4.4 -> 5.4" $physics RaceTests \
  -e 's/IPlayer::SHIP_RADIUS + IBonus::RADIUS)/IPlayer::SHIP_RADIUS + IBonus::RADIUS + 1.0f)/'
mutate "ship contact distance + 1" $physics RaceTests \
  -e 's/< S.getRadius() + O.getRadius())/< S.getRadius() + O.getRadius() + 1.0f)/'
mutate "Bump effect 0.5 s -> 1 s" $physics RaceTests -e 's/BUMP_SECONDS = 0.5f/BUMP_SECONDS = 1.0f/'
mutate "no Bump on the second ship of a contact" $physics RaceTests \
  -e '/O.addEffect(new Effect(EffectType::Bump, BUMP_SECONDS));/d'
mutate "contacts not skipping dead ships (a dead ship's turn)" $physics RaceTests \
  -e '/^        if (player.hasFinished() || !player.isAlive())$/i\        if (!player.isAlive() \&\& authoritative \&\& moves) checkShipContacts(player);'
mutate "contacts skipping dead partners" $physics RaceTests -e 's/if (&O == &S)$/if (\&O == \&S || !O.isAlive())/'
mutate "projection table error signed" $physics RaceTests -e 's/std::fabs(P.local.x)/P.local.x/'
mutate "bonus spawning look-ahead 3 -> 4 chunks" $logic RaceTests -e 's/BONUS_LOOKAHEAD = 3;/BONUS_LOOKAHEAD = 4;/'
mutate "bonus spawning one chunk in two" $logic RaceTests -e 's/_random->randInt(0, 3) != 0/_random->randInt(0, 2) != 0/'
mutate "bonus spawning period 0.5 s -> 0.4 s" $logic RaceTests -e 's/BONUS_PERIOD = 0.5f/BONUS_PERIOD = 0.4f/'
mutate "bonus row always at 0.5" $logic RaceTests -e 's/std::clamp(drawNormal(0.5f, 0.12f), 0.0f, 1.0f)/0.5f/'
mutate "onPlayerFell raised before the respawn" Simulation/Race/src/PlayerManager.cpp RaceTests \
  -e '/^    player.respawn();$/{N;s/^\(.*\)\n\(.*\)$/\2\n\1/}'
mutate "set-back at the end of the step, not its start" $physics RaceTests \
  -e 's/^        setBack(M, P);$/        setBack(M, chunk->project(M.position));/'
mutate "set-back clears the yaw rate" $physics RaceTests \
  -e 's/^    M.velocity = glm::vec3(0.0f);$/    M.velocity = glm::vec3(0.0f);\n    M.yawRate = 0.0f;/'
mutate "ship contact hands over the whole velocity" $physics RaceTests \
  -e 's/(2.0f \* mS) \* vSn \/ (mS + mO)/(2.0f * mS) * vS \/ (mS + mO)/'
mutate "bonus spawning timer keeps the excess" $logic RaceTests -e 's/^        _bonusTimer = 0.0f;$/        _bonusTimer -= BONUS_PERIOD;/'
mutate "onBonusCreated raised before the bonus has its pose" Simulation/Race/src/BonusManager.cpp RaceTests \
  -e '/^IBonus\* BonusManager::spawnRandomBonus/,/^}/{/bonus->setMovement(movement);/d;s/^    return bonus;$/    bonus->setMovement(movement);\n    return bonus;/}'
mutate "timer sleeps the float period (10.9 ms)" KorvaneLib/src/Timer.cpp KorvaneLibTests \
  -e 's/std::chrono::milliseconds(static_cast<long long>(_periodMs))/std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<float, std::milli>(_periodMs))/'

echo "caught $caught, missed $missed"
[ "$missed" -eq 0 ]
