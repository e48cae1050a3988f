#!/usr/bin/env bash
# Makes the client's sound effects and its two music loops with sox:
#   resources/sound/{click,hover,scroll,slider,collision,bonus_taken,
#                    bonus_used,player_die,finish,wrong_way}.wav
#   resources/sound/menu_theme.ogg, resources/sound/game_theme.wav
# Everything is synthesised here (no samples from anywhere else), in sox's
# repeatable mode, so a second run gives the same files.
#
# Effects are mono: the race places them in the 3-D scene, and OpenAL only
# places mono sounds. The loops are short (32 and 25.6 seconds) and end on a
# whole bar, so they loop without a seam.
#
# Usage: scripts/make-sounds.sh [output folder]   (default resources/sound)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/resources/sound}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

SOX=(sox -R -V1)
EFFECT_RATE=44100
MUSIC_RATE=22050

# tone <file> <rate> <seconds> <synth arguments...>: a mono 16-bit synth.
tone() {
  local file=$1 rate=$2 seconds=$3
  shift 3
  "${SOX[@]}" -n -r "$rate" -c 1 -b 16 "$file" synth "$seconds" "$@"
}

# mix <out> <in...>: sums the inputs (sox -m scales them down; the volume
# is set again afterwards).
mix() {
  local target=$1
  shift
  if [ $# -eq 1 ]; then cp "$1" "$target"; else "${SOX[@]}" -m "$@" "$target"; fi
}

# finish_effect <in> <name> <peak dB>: normalised to the peak, into out/.
finish_effect() {
  "${SOX[@]}" "$1" -r $EFFECT_RATE -c 1 -b 16 "$out/$2.wav" gain -n "$3"
}

# ---------------------------------------------------------------- effects
make_effects() {
  local w=$work/fx
  mkdir -p "$w"

  # Click: a short falling ping over a tick of noise.
  tone "$w/c1.wav" $EFFECT_RATE 0.05 sine 2200-1100 fade q 0.001 0.05 0.045
  tone "$w/c2.wav" $EFFECT_RATE 0.01 whitenoise fade q 0 0.01 0.01 highpass 2500
  mix "$w/click.wav" "$w/c1.wav" "$w/c2.wav"
  finish_effect "$w/click.wav" click -4

  # Hover: a soft rising blip, quieter than the click.
  tone "$w/hover.wav" $EFFECT_RATE 0.06 sine 2600-3400 fade h 0.005 0.06 0.04
  finish_effect "$w/hover.wav" hover -12

  # Scroll: a dry tick.
  tone "$w/scroll.wav" $EFFECT_RATE 0.03 pinknoise fade q 0 0.03 0.025 bandpass 2500 900
  finish_effect "$w/scroll.wav" scroll -8

  # Slider: a short wooden knock.
  tone "$w/slider.wav" $EFFECT_RATE 0.07 triangle 950-750 fade q 0.002 0.07 0.06
  finish_effect "$w/slider.wav" slider -10

  # Collision: a low metallic crunch.
  tone "$w/k1.wav" $EFFECT_RATE 0.5 brownnoise fade q 0.002 0.5 0.45 lowpass 1200
  tone "$w/k2.wav" $EFFECT_RATE 0.35 sine 110-45 fade q 0.002 0.35 0.3
  tone "$w/k3.wav" $EFFECT_RATE 0.25 square 310-240 fade q 0.001 0.25 0.22 lowpass 2000
  mix "$w/collision.wav" "$w/k1.wav" "$w/k2.wav" "$w/k3.wav"
  "${SOX[@]}" "$w/collision.wav" "$w/collision2.wav" overdrive 8 reverb 20 50 30
  finish_effect "$w/collision2.wav" collision -1

  # Bonus taken (and each count of the countdown): a bright rising arpeggio.
  local n i=0 parts=()
  for n in %15 %19 %22 %27; do
    tone "$w/b$i.wav" $EFFECT_RATE 0.075 square "$n" sine mix "%$((${n#%} + 12))" fade q 0.002 0.075 0.05
    parts+=("$w/b$i.wav")
    i=$((i + 1))
  done
  "${SOX[@]}" "${parts[@]}" "$w/bonus_taken.wav" lowpass 5000 reverb 30 50 40 pad 0 0.15
  finish_effect "$w/bonus_taken.wav" bonus_taken -3

  # Bonus used (and the countdown's go): a falling zap with a whoosh.
  tone "$w/u1.wav" $EFFECT_RATE 0.45 sawtooth 1600-140 fade q 0.002 0.45 0.35 lowpass 3500 tremolo 28 60
  tone "$w/u2.wav" $EFFECT_RATE 0.45 whitenoise fade h 0.05 0.45 0.3 bandpass 1800 1200
  mix "$w/bonus_used.wav" "$w/u1.wav" "$w/u2.wav"
  finish_effect "$w/bonus_used.wav" bonus_used -2

  # Player destroyed: a long explosion with a sinking tone.
  tone "$w/d1.wav" $EFFECT_RATE 1.4 brownnoise fade q 0.003 1.4 1.25 lowpass 700
  tone "$w/d2.wav" $EFFECT_RATE 0.9 sine 320-35 fade q 0.003 0.9 0.8
  tone "$w/d3.wav" $EFFECT_RATE 0.2 whitenoise fade q 0 0.2 0.18 lowpass 4000
  mix "$w/player_die.wav" "$w/d1.wav" "$w/d2.wav" "$w/d3.wav"
  "${SOX[@]}" "$w/player_die.wav" "$w/player_die2.wav" overdrive 12 reverb 40 50 60
  finish_effect "$w/player_die2.wav" player_die -1

  # Finish: a short fanfare ending on a held major chord.
  parts=()
  i=0
  for n in %10 %15 %19; do
    tone "$w/f$i.wav" $EFFECT_RATE 0.11 square "$n" sine mix "%$((${n#%} + 12))" fade q 0.003 0.11 0.06
    parts+=("$w/f$i.wav")
    i=$((i + 1))
  done
  tone "$w/fc.wav" $EFFECT_RATE 0.7 square %15 square mix %19 square mix %22 sine mix %27 fade q 0.005 0.7 0.5
  "${SOX[@]}" "${parts[@]}" "$w/fc.wav" "$w/finish.wav" lowpass 4500 reverb 40 50 50 pad 0 0.2
  finish_effect "$w/finish.wav" finish -2

  # Wrong way: a two-tone warning buzzer, twice.
  tone "$w/w1.wav" $EFFECT_RATE 0.17 square 880 fade q 0.003 0.17 0.02
  tone "$w/w2.wav" $EFFECT_RATE 0.17 square 622 fade q 0.003 0.17 0.02
  "${SOX[@]}" "$w/w1.wav" "$w/w2.wav" "$w/w1.wav" "$w/w2.wav" "$w/wrong_way.wav" lowpass 3000
  finish_effect "$w/wrong_way.wav" wrong_way -4
}

# ---------------------------------------------------------------- music
voices=0

# A voice is a sequence of notes, each "<semitones from A4>:<beats>" or
# "r:<beats>" for a rest, played with one synth type and envelope.
# voice <out> <seconds per beat> <synth type> <release share> <notes...>
voice() {
  local target=$1 beat=$2 type=$3 release=$4
  shift 4
  voices=$((voices + 1))
  local list=$work/voice-$voices
  mkdir -p "$list"
  local i=0 note pitch beats seconds parts=()
  for note in "$@"; do
    pitch=${note%%:*}
    beats=${note##*:}
    seconds=$(awk -v b="$beats" -v s="$beat" 'BEGIN { printf "%.6f", b * s }')
    local file=$list/$(printf '%04d' $i).wav
    if [ "$pitch" = r ]; then
      "${SOX[@]}" -n -r $MUSIC_RATE -c 1 -b 16 "$file" trim 0 "$seconds"
    else
      tone "$file" $MUSIC_RATE "$seconds" "$type" "%$pitch" \
        fade q 0.004 "$seconds" "$(awk -v s="$seconds" -v r="$release" 'BEGIN { printf "%.6f", s * r }')"
    fi
    parts+=("$file")
    i=$((i + 1))
  done
  "${SOX[@]}" "${parts[@]}" "$target"
}

# repeat_notes <count> <notes...>: the notes, count times over.
repeat_notes() {
  local count=$1
  shift
  local k
  for ((k = 0; k < count; k++)); do echo "$@"; done
}

# drum <out> <seconds per step> <pattern> <sound file>: the sound on every
# "x" of the pattern, silence on every "."; each step is one slot.
drum() {
  local target=$1 step=$2 pattern=$3 sound=$4
  voices=$((voices + 1))
  local dir=$work/drum-$voices
  mkdir -p "$dir"
  "${SOX[@]}" -n -r $MUSIC_RATE -c 1 -b 16 "$dir/rest.wav" trim 0 "$step"
  "${SOX[@]}" "$sound" -r $MUSIC_RATE -c 1 -b 16 "$dir/hit.wav" pad 0 "$step" trim 0 "$step"
  local parts=() k
  for ((k = 0; k < ${#pattern}; k++)); do
    if [ "${pattern:k:1}" = x ]; then parts+=("$dir/hit.wav"); else parts+=("$dir/rest.wav"); fi
  done
  "${SOX[@]}" "${parts[@]}" "$target"
}

# Menu theme: 120 beats a minute, Am F C G twice (16 bars, 32 seconds), a
# slow pad, a plucked arpeggio in eighths, a soft bass and a light hi-hat.
make_menu_theme() {
  local w=$work/menu beat=0.5
  mkdir -p "$w"
  # Chord tones (semitones from A4) of Am, F, C, G.
  local pad=() arp=() bass=() chord
  for chord in "0 3 7" "-4 0 3" "-9 -5 -2" "-2 2 5" "0 3 7" "-4 0 3" "-9 -5 -2" "-2 2 5"; do
    set -- $chord
    pad+=("$1:8")
    arp+=($(repeat_notes 4 "$(($1 + 12)):0.5" "$(($2 + 12)):0.5" "$(($3 + 12)):0.5" "$(($2 + 12)):0.5"))
    bass+=($(repeat_notes 4 "$(($1 - 24)):1" "$(($1 - 12)):1"))
  done
  local pad3=() p
  voice "$w/pad1.wav" $beat sine 0.6 "${pad[@]}"
  for p in "${pad[@]}"; do pad3+=("$((${p%%:*} + 7)):8"); done
  voice "$w/pad2.wav" $beat triangle 0.6 "${pad3[@]}"
  voice "$w/arp.wav" $beat pluck 0.9 "${arp[@]}"
  voice "$w/bass.wav" $beat triangle 0.7 "${bass[@]}"
  tone "$w/hat.wav" $MUSIC_RATE 0.04 whitenoise fade q 0 0.04 0.035 highpass 7000
  drum "$w/hats.wav" 0.25 "$(printf '.x.x.x.x%.0s' $(seq 16))" "$w/hat.wav"

  "${SOX[@]}" "$w/pad1.wav" "$w/pad1f.wav" chorus 0.6 0.9 50 0.4 0.25 2 -t gain -6
  "${SOX[@]}" "$w/pad2.wav" "$w/pad2f.wav" gain -10
  "${SOX[@]}" "$w/arp.wav" "$w/arpf.wav" gain -3 echo 0.8 0.7 375 0.35
  "${SOX[@]}" "$w/bass.wav" "$w/bassf.wav" lowpass 600 gain -2
  "${SOX[@]}" "$w/hats.wav" "$w/hatsf.wav" gain -16
  "${SOX[@]}" -m "$w/pad1f.wav" "$w/pad2f.wav" "$w/arpf.wav" "$w/bassf.wav" "$w/hatsf.wav" "$w/mix.wav" \
    reverb 40 50 70 trim 0 32
  "${SOX[@]}" "$w/mix.wav" -r $MUSIC_RATE -c 1 -C 3 "$out/menu_theme.ogg" gain -n -2
}

# Race theme: 150 beats a minute, Em C G D twice (16 bars, 25.6 seconds),
# four-on-the-floor kick, snare on two and four, eighth hi-hats, a driving
# bass in eighths and a sawtooth lead in sixteenths.
make_game_theme() {
  local w=$work/game beat=0.4
  mkdir -p "$w"
  local lead=() bass=() chord
  for chord in "-5 -2 2" "-9 -5 -2" "-2 2 5" "-7 -3 0" "-5 -2 2" "-9 -5 -2" "-2 2 5" "-7 -3 0"; do
    set -- $chord
    lead+=($(repeat_notes 4 "$(($1 + 12)):0.25" "$(($2 + 12)):0.25" "$(($3 + 12)):0.25" "$(($1 + 24)):0.25" \
      "$(($3 + 12)):0.25" "$(($2 + 12)):0.25" "$(($1 + 12)):0.25" "$(($3 + 12)):0.25"))
    bass+=($(repeat_notes 4 "$(($1 - 24)):0.5" "$(($1 - 24)):0.5" "$(($1 - 12)):0.5" "$(($1 - 24)):0.5"))
  done
  voice "$w/lead.wav" $beat sawtooth 0.8 "${lead[@]}"
  voice "$w/bass.wav" $beat square 0.6 "${bass[@]}"

  tone "$w/kick.wav" $MUSIC_RATE 0.18 sine 130-42 fade q 0.001 0.18 0.15
  tone "$w/snare1.wav" $MUSIC_RATE 0.14 whitenoise fade q 0.001 0.14 0.12 highpass 1500
  tone "$w/snare2.wav" $MUSIC_RATE 0.08 triangle 190 fade q 0.001 0.08 0.07
  mix "$w/snare.wav" "$w/snare1.wav" "$w/snare2.wav"
  tone "$w/hat.wav" $MUSIC_RATE 0.03 whitenoise fade q 0 0.03 0.025 highpass 8000
  drum "$w/kicks.wav" 0.4 "$(printf 'x%.0s' $(seq 64))" "$w/kick.wav"
  drum "$w/snares.wav" 0.4 "$(printf '.x%.0s' $(seq 32))" "$w/snare.wav"
  drum "$w/hats.wav" 0.2 "$(printf 'xx%.0s' $(seq 64))" "$w/hat.wav"

  "${SOX[@]}" "$w/lead.wav" "$w/leadf.wav" lowpass 2600 gain -9 echo 0.8 0.6 300 0.3
  "${SOX[@]}" "$w/bass.wav" "$w/bassf.wav" lowpass 500 overdrive 6 gain -4
  "${SOX[@]}" "$w/kicks.wav" "$w/kicksf.wav" gain 0
  "${SOX[@]}" "$w/snares.wav" "$w/snaresf.wav" gain -4
  "${SOX[@]}" "$w/hats.wav" "$w/hatsf.wav" gain -14
  "${SOX[@]}" -m "$w/leadf.wav" "$w/bassf.wav" "$w/kicksf.wav" "$w/snaresf.wav" "$w/hatsf.wav" "$w/mix.wav" \
    reverb 25 50 40 trim 0 25.6
  "${SOX[@]}" "$w/mix.wav" -r $MUSIC_RATE -c 1 -b 16 "$out/game_theme.wav" gain -n -2
}

make_effects
make_menu_theme
make_game_theme
ls -l "$out"
