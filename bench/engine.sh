#!/usr/bin/env bash
# The volume job on a 5-minute 1280x720 recording against the one tool
# command that does the same (picture copied, sound through the volume
# filter and the AAC encoder), run alternately in the same run.
# Prints engine.volume_ratio (engine time / tool time, best of the rounds).
# Then the merge job on two copies of a 60-s 1280x720 25-fps clip against the
# tool's concat filter with the writer's settings: engine.merge_ratio, and
# the merge's peak memory for 2 x 60 s and 2 x 10 s (flat when equal).
set -euo pipefail
build="${1:?build folder}"
rounds="${ENGINE_BENCH_ROUNDS:-3}"
bench="$build/bench/engine/engine_bench"
work="$build/bench/engine/data"
mkdir -p "$work"
src="$work/recording.mp4"
if [ ! -s "$src" ]; then
  ffmpeg -nostdin -loglevel error -y \
    -f lavfi -i testsrc=size=1280x720:rate=15:duration=300 \
    -f lavfi -i sine=frequency=440:sample_rate=22050:duration=300 \
    -map 0:v -map 1:a -c:v libx264 -preset ultrafast -b:v 600k -pix_fmt yuv420p \
    -c:a aac -b:a 64k -ac 2 -ar 22050 "file:$src.part.mp4"
  mv "$src.part.mp4" "$src"
fi

now() { date +%s.%N; }
best_engine=""
best_tool=""
for _ in $(seq "$rounds"); do
  t=$("$bench" "$src" 80 "$work/engine.mp4")
  best_engine=$(awk -v a="$t" -v b="${best_engine:-$t}" 'BEGIN { print (a < b ? a : b) }')
  t0=$(now)
  ffmpeg -nostdin -loglevel error -y -i "file:$src" -map 0:v:0 -map 0:a:0 -vcodec copy \
    -af volume=0.8 -acodec aac "file:$work/tool.mp4"
  t=$(awk -v a="$t0" -v b="$(now)" 'BEGIN { print b - a }')
  best_tool=$(awk -v a="$t" -v b="${best_tool:-$t}" 'BEGIN { print (a < b ? a : b) }')
done
rm -f "$work/engine.mp4" "$work/tool.mp4"
echo "engine.volume_seconds: $best_engine"
echo "engine.tool_seconds: $best_tool"
awk -v e="$best_engine" -v t="$best_tool" 'BEGIN { printf "engine.volume_ratio: %.3f\n", e / t }'

clip() { # clip SECONDS PATH
  if [ ! -s "$2" ]; then
    ffmpeg -nostdin -loglevel error -y \
      -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$1" \
      -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$1" \
      -map 0:v -map 1:a -c:v libx264 -preset ultrafast -b:v 2M -pix_fmt yuv420p \
      -c:a aac -b:a 128k -ac 2 "file:$2.part.mp4"
    mv "$2.part.mp4" "$2"
  fi
}
clip 60 "$work/merge60.mp4"
cp -f "$work/merge60.mp4" "$work/merge60b.mp4"
clip 10 "$work/merge10.mp4"
best_merge=""
best_concat=""
peak_long=""
for _ in $(seq "$rounds"); do
  out=$("$bench" merge "$work/merged.mp4" "$work/merge60.mp4" "$work/merge60b.mp4")
  t=$(echo "$out" | sed -n 1p)
  peak_long=$(echo "$out" | sed -n 2p)
  best_merge=$(awk -v a="$t" -v b="${best_merge:-$t}" 'BEGIN { print (a < b ? a : b) }')
  t0=$(now)
  ffmpeg -nostdin -loglevel error -y -i "file:$work/merge60.mp4" -i "file:$work/merge60b.mp4" \
    -filter_complex "[0:v][0:a][1:v][1:a]concat=n=2:v=1:a=1[v][a]" -map "[v]" -map "[a]" \
    -c:v libx264 -preset veryfast -b:v 600k -g 250 -keyint_min 20 -pix_fmt yuv420p \
    -c:a aac -b:a 64k "file:$work/concat.mp4"
  t=$(awk -v a="$t0" -v b="$(now)" 'BEGIN { print b - a }')
  best_concat=$(awk -v a="$t" -v b="${best_concat:-$t}" 'BEGIN { print (a < b ? a : b) }')
done
peak_short=$("$bench" merge "$work/merged.mp4" "$work/merge10.mp4" "$work/merge10.mp4" | sed -n 2p)
rm -f "$work/merged.mp4" "$work/concat.mp4"
echo "engine.merge_seconds: $best_merge"
echo "engine.concat_seconds: $best_concat"
awk -v e="$best_merge" -v t="$best_concat" 'BEGIN { printf "engine.merge_ratio: %.3f\n", e / t }'
echo "engine.merge_peak_mb_2x60s: $peak_long"
echo "engine.merge_peak_mb_2x10s: $peak_short"
