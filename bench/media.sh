#!/usr/bin/env bash
# Transcodes a 60-second 1280x720 clip through Reader_Frame and Writer_Frame and
# with the ffmpeg tool (same codecs, bit rates, key-frame settings and automatic
# threads), side by side in the same run. Prints
#   media.transcode_ratio: wrapper time / tool time (best of two runs each)
#   media.rss_growth_mib:  the wrapper's resident memory at the end minus after a quarter of the clip
set -euo pipefail
build="${1:?build folder}"
bin="$build/bench/media/media_bench"
[ -x "$bin" ] || cmake --build "$build" --target media_bench >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ff=(ffmpeg -nostdin -y -loglevel error)

"${ff[@]}" -f lavfi -i testsrc=size=1280x720:rate=25:duration=60 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=60 -ac 2 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -b:v 2M -c:a aac -b:a 128k -shortest "$work/in.mp4"

now() { date +%s.%N; }
best_wrapper=999999; best_tool=999999; growth=0
for round in 1 2; do
  read -r secs early late frames < <("$bin" "$work/in.mp4" "$work/wrapper.mp4")
  [ "$frames" -eq 1500 ] || { echo "wrapper wrote $frames frames" >&2; exit 1; }
  t0=$(now)
  "${ff[@]}" -i "$work/in.mp4" -c:v libx264 -preset veryfast -b:v 600000 -g 250 -keyint_min 20 \
    -pix_fmt yuv420p -threads 0 -c:a aac -b:a 64000 "$work/tool.mp4"
  t1=$(now)
  best_wrapper=$(awk -v a="$secs" -v b="$best_wrapper" 'BEGIN { print (a < b ? a : b) }')
  best_tool=$(awk -v t0="$t0" -v t1="$t1" -v b="$best_tool" 'BEGIN { t = t1 - t0; print (t < b ? t : b) }')
  growth=$(awk -v a="$late" -v b="$early" 'BEGIN { print a - b }')
done
LC_ALL=C awk -v w="$best_wrapper" -v t="$best_tool" -v g="$growth" 'BEGIN {
  printf "media.transcode_ratio: %.2f\n", w / t
  printf "media.rss_growth_mib: %.1f\n", g
}'
