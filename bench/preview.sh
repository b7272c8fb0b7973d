#!/usr/bin/env bash
# Preview benchmark, on a 1920x1080 virtual screen with a null sound sink:
# the player at 1573x885 plays a 60-s 1280x720 25-fps H.264/AAC clip, against
# the ffmpeg tool decoding it in real time; the waveform of a 60-minute
# recording (small picture, AAC 22050 Hz stereo), against the ffmpeg tool
# decoding its sound.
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

"$driver" play "$clip" 1573 885 >"$work/play.txt"
painted=$(awk '/^painted/ {print $2}' "$work/play.txt")
ours=$(awk '/^cpu/ {print $2}' "$work/play.txt")
/usr/bin/time -f "%U %S" -o "$work/time" ffmpeg -nostdin -loglevel error -re -i "$clip" -f null - >/dev/null 2>&1
tool=$(awk '{print $1 + $2}' "$work/time")

/usr/bin/time -f "%M" -o "$work/mem" "$driver" wave "$rec" >"$work/wave.txt"
waveS=$(awk '/^seconds/ {print $2}' "$work/wave.txt")
peakKb=$(cat "$work/mem")
start=$(date +%s.%N)
ffmpeg -nostdin -loglevel error -i "file:$rec" -map 0:a:0 -f s16le -y /dev/null
toolS=$(echo "$(date +%s.%N) - $start" | bc -l)
hours=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$rec" | awk '{print $1 / 3600}')

awk -v p="$painted" -v o="$ours" -v t="$tool" -v w="$waveS" -v ts="$toolS" -v h="$hours" -v m="$peakKb" 'BEGIN {
  printf "preview.frames_ratio: %.4f\n", p / 1500
  printf "preview.cpu_ratio: %.3f\n", o / t
  printf "preview.waveform_s_per_hour: %.3f\n", w / h
  printf "preview.waveform_ratio: %.3f\n", w / ts
  printf "preview.waveform_peak_mb: %.1f\n", m / 1024
}'
