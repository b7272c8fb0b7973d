#!/usr/bin/env bash
# Preview benchmark, on a 1920x1080 virtual screen with a null sound sink:
# the player at 1573x885 plays a 60-s 1280x720 25-fps H.264/AAC clip, against
# the ffmpeg tool decoding it in real time; the waveform of a 60-minute
# recording (small picture, AAC 22050 Hz stereo), against the ffmpeg tool
# decoding its sound. The playback is measured three times, alternating with
# the tool, and its medians are printed (with the spread of the ratio).
#   bench/preview.sh BUILD_DIR
set -euo pipefail
# The work runs inside the test environment (virtual screen, null sink).
if [ -z "${TAV_TEST_ENV:-}" ]; then
  exec "$(dirname "${BASH_SOURCE[0]}")/../scripts/test-env.sh" bash "${BASH_SOURCE[0]}" "$@"
fi
build="$1"
driver="$build/bench/preview/preview_driver"
ninja -C "$build" preview_driver >/dev/null

# Clips are made once and kept beside the driver.
clips="$build/bench/preview/clips"
mkdir -p "$clips"
clip="$clips/clip720.mp4"
rec="$clips/rec60min.mp4"
if [ ! -s "$clip" ]; then
  ffmpeg -nostdin -y -loglevel error -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=60" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=60" -ac 2 \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k -shortest "$clip.tmp.mp4"
  mv "$clip.tmp.mp4" "$clip"
fi
if [ ! -s "$rec" ]; then
  ffmpeg -nostdin -y -loglevel error -f lavfi -i "testsrc2=size=160x90:rate=5:duration=3600" \
    -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=3600" -ac 2 \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 64k -shortest "$rec.tmp.mp4"
  mv "$rec.tmp.mp4" "$rec"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb

# One run can be lucky or unlucky on a shared machine: the player and the
# tool take turns three times, and the medians are the figures.
for round in 1 2 3; do
  "$driver" play "$clip" 1573 885 >"$work/play.txt"
  painted=$(awk '/^painted/ {print $2}' "$work/play.txt")
  ours=$(awk '/^cpu/ {print $2}' "$work/play.txt")
  /usr/bin/time -f "%U %S" -o "$work/time" ffmpeg -nostdin -loglevel error -re -i "$clip" -f null - >/dev/null 2>&1
  tool=$(awk '{print $1 + $2}' "$work/time")
  echo "$painted $ours $tool" >>"$work/rounds.txt"
done

/usr/bin/time -f "%M" -o "$work/mem" "$driver" wave "$rec" >"$work/wave.txt"
waveS=$(awk '/^seconds/ {print $2}' "$work/wave.txt")
peakKb=$(cat "$work/mem")
start=$(date +%s.%N)
ffmpeg -nostdin -loglevel error -i "file:$rec" -map 0:a:0 -f s16le -y /dev/null
toolS=$(echo "$(date +%s.%N) - $start" | bc -l)
hours=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$rec" | awk '{print $1 / 3600}')

# Per round: frames over 1500 and the player's processor time over the tool's.
sort -n <(awk '{print $1 / 1500}' "$work/rounds.txt") | sed -n 2p >"$work/frames"
sort -n <(awk '{print $2 / $3}' "$work/rounds.txt") >"$work/ratios"
awk -v f="$(cat "$work/frames")" -v r="$(sed -n 2p "$work/ratios")" -v lo="$(sed -n 1p "$work/ratios")" \
  -v hi="$(sed -n 3p "$work/ratios")" 'BEGIN {
  printf "preview.frames_ratio: %.4f\n", f
  printf "preview.cpu_ratio: %.3f\n", r
  printf "preview.cpu_ratio_min: %.3f\n", lo
  printf "preview.cpu_ratio_max: %.3f\n", hi
}'
awk -v w="$waveS" -v ts="$toolS" -v h="$hours" -v m="$peakKb" 'BEGIN {
  printf "preview.waveform_s_per_hour: %.3f\n", w / h
  printf "preview.waveform_ratio: %.3f\n", w / ts
  printf "preview.waveform_peak_mb: %.1f\n", m / 1024
}'
