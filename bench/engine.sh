#!/usr/bin/env bash
# The volume job on a 5-minute 1280x720 recording against the one tool
# command that does the same (picture copied, sound through the volume
# filter and the AAC encoder), run alternately in the same run.
# Prints engine.volume_ratio (engine time / tool time, best of the rounds).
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
