#!/usr/bin/env bash
# Synthesises the app's sounds with sox into OUT_DIR (22050 Hz, mono, 16-bit WAV).
# Nothing is recorded or downloaded: every sound is made here from tones and
# noise. The build runs this; run it by hand to listen:
#
#   bash qt/sound/make-sounds.sh /tmp/sounds && play /tmp/sounds/move.wav
set -euo pipefail
out=${1:?usage: make-sounds.sh OUT_DIR}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# -R: the noise is the same on every run; -D: no dither, so the bytes are too.
sx() { sox -R -D "$@"; }
fmt=(-r 22050 -c 1 -b 16)

# A piece set down on the board: a short wooden knock, a dull body under a bright tick.
knock() {  # knock OUT BODY_HZ TICK_HZ LENGTH GAIN
  sx -n "${fmt[@]}" "$tmp/body.wav" synth "$4" pluck "$2" fade q 0 "$4" "$4" gain -2
  sx -n "${fmt[@]}" "$tmp/tick.wav" synth 0.025 brownnoise highpass "$3" fade q 0.001 0.025 0.022
  sx -m "$tmp/body.wav" "$tmp/tick.wav" "$tmp/knock.wav"
  sx "$tmp/knock.wav" "$1" norm "$5"
}

knock "$out/move.wav" 720 1400 0.11 -2
knock "$out/drop.wav" 980 2200 0.08 -5
# A capture: the knock, and the taken piece clicking into the hand just after.
knock "$tmp/c1.wav" 560 1100 0.13 -1
knock "$tmp/c2.wav" 1250 2600 0.06 -8
sx "$tmp/c2.wav" "$tmp/c2late.wav" pad 0.07
sx -m "$tmp/c1.wav" "$tmp/c2late.wav" "$tmp/cap.wav"
sx "$tmp/cap.wav" "$out/capture.wav" norm -1

# The promotion prompt: two soft rising notes.
sx -n "${fmt[@]}" "$tmp/p1.wav" synth 0.10 sine 784 fade q 0.005 0.10 0.05
sx -n "${fmt[@]}" "$tmp/p2.wav" synth 0.16 sine 1175 fade q 0.005 0.16 0.12
sx "$tmp/p1.wav" "$tmp/p2.wav" "$tmp/prompt.wav"
sx "$tmp/prompt.wav" "$out/prompt.wav" norm -6

# A wrong check: a falling, buzzing tone.
sx -n "${fmt[@]}" "$tmp/wrong.wav" synth 0.38 square 330:150 lowpass 1600 fade q 0.005 0.38 0.14
sx "$tmp/wrong.wav" "$out/wrong_check.wav" norm -5

# No check, taken back: two short low blips.
sx -n "${fmt[@]}" "$tmp/b.wav" synth 0.07 triangle 233 fade q 0.003 0.07 0.03
sx -n "${fmt[@]}" "$tmp/gap.wav" trim 0 0.05
sx "$tmp/b.wav" "$tmp/gap.wav" "$tmp/b.wav" "$tmp/not.wav"
sx "$tmp/not.wav" "$out/not_check.wav" norm -5

# Mate: a struck bell, a fifth and an octave over the knock of the last move.
sx -n "${fmt[@]}" "$tmp/m1.wav" synth 0.9 sine 523.25 fade q 0.003 0.9 0.88
sx -n "${fmt[@]}" "$tmp/m2.wav" synth 0.9 sine 783.99 fade q 0.003 0.9 0.75 gain -6
sx -n "${fmt[@]}" "$tmp/m3.wav" synth 0.9 sine 1046.5 fade q 0.003 0.9 0.5 gain -10
knock "$tmp/m0.wav" 720 1400 0.11 -2
sx -m "$tmp/m0.wav" "$tmp/m1.wav" "$tmp/m2.wav" "$tmp/m3.wav" "$tmp/mate.wav"
sx "$tmp/mate.wav" "$out/mate.wav" norm -2

# Solved: a bright rising arpeggio.
parts=()
for f in 523.25 659.25 783.99; do
  sx -n "${fmt[@]}" "$tmp/s$f.wav" synth 0.11 pluck "$f" fade q 0.002 0.11 0.04
  parts+=("$tmp/s$f.wav")
done
sx -n "${fmt[@]}" "$tmp/s_end.wav" synth 0.45 pluck 1046.5 fade q 0.002 0.45 0.4
sx "${parts[@]}" "$tmp/s_end.wav" "$tmp/solved.wav"
sx "$tmp/solved.wav" "$out/solved.wav" norm -3

# A page turned: a short swish of paper.
sx -n "${fmt[@]}" "$tmp/page.wav" synth 0.17 pinknoise highpass 1800 lowpass 7000 fade h 0.06 0.17 0.09
sx "$tmp/page.wav" "$out/page_turn.wav" norm -9
