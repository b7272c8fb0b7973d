#!/usr/bin/env bash
# Recorder benchmark: 20 s of a 1920x1080 virtual screen with moving content
# at 15 and 25 frames per second, and with still content at 25 ("still_"),
# through bin/libtavRecord.so and through the ffmpeg tool (x11grab + pulse,
# the same codecs, rates and settings); where converting the changed parts
# of a picture stops paying against converting it whole;
# the cost of finishing a 60-minute recording into an ordinary MP4; and the
# growth of resident memory over a long recording (RSS_SECONDS, 240 by
# default, scaled to an hour: (end - after 1 min) x 59 min / (RSS_SECONDS/60 - 1) min).
#   bench/record.sh BUILD_DIR [SECONDS] [RSS_SECONDS]
set -euo pipefail
# The work runs inside the test environment (virtual screen, null sink and
# null source).
if [ -z "${TAV_TEST_ENV:-}" ]; then
  exec "$(dirname "${BASH_SOURCE[0]}")/../scripts/test-env.sh" bash "${BASH_SOURCE[0]}" "$@"
fi
build="$1"
seconds="${2:-20}"
rss_seconds="${3:-240}"
driver="$build/bench/record/record_driver"
mover="$build/bench/record/record_mover"
ninja -C "$build" record_driver record_mover record_finish record_convert_bench tavRecord >/dev/null
finish="$build/bench/record/record_finish"

work="$(mktemp -d)"
mover_pid=""
cleanup() {
  [ -z "$mover_pid" ] || kill "$mover_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$mover" $((seconds * 5 + 30)) &
mover_pid=$!
sleep 1

# Processor seconds (user + system) of a whole run.
cpu_of() { /usr/bin/time -f "%U %S" -o "$work/time" "$@" >"$work/out" 2>&1; awk '{print $1 + $2}' "$work/time"; }
frames_of() { ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }

# One recording through the module and one through the tool; PREFIX names
# the screen's case ("" moving, "still_").
compare() {
  local fps="$1" prefix="$2"
  ours=$(cpu_of "$driver" "$work/ours$fps.mp4" "$seconds" "$fps" 0 0 1920 1080 0)
  tool=$(cpu_of ffmpeg -nostdin -y -loglevel error \
    -video_size 1920x1080 -framerate "$fps" -f x11grab -i "$DISPLAY+0,0" \
    -f pulse -i default -t "$seconds" \
    -c:v libx264 -preset veryfast -g 250 -keyint_min 20 -b:v 600k -pix_fmt yuv420p \
    -c:a aac -b:a 64k -ar 22050 -ac 2 "$work/tool$fps.mp4")
  written=$(frames_of "$work/ours$fps.mp4")
  toolFrames=$(frames_of "$work/tool$fps.mp4")
  awk -v w="$written" -v t="$toolFrames" -v f="$fps" -v s="$seconds" -v o="$ours" -v c="$tool" -v p="$prefix" 'BEGIN {
    printf "record.%sframes_ratio_%d: %.4f\n", p, f, w / (f * s)
    printf "record.%stool_frames_ratio_%d: %.4f\n", p, f, t / (f * s)
    printf "record.%scpu_per_second_%d: %.3f\n", p, f, o / s
    printf "record.%stool_cpu_per_second_%d: %.3f\n", p, f, c / s
    printf "record.%scpu_ratio_%d: %.3f\n", p, f, o / c
  }'
}

for fps in 15 25; do
  compare "$fps" ""
done

# A still screen: the same picture drawn once, the pointer resting on it.
kill "$mover_pid" 2>/dev/null || true
wait "$mover_pid" 2>/dev/null || true
"$mover" $((seconds * 2 + 30)) still &
mover_pid=$!
sleep 1
compare 25 still_
kill "$mover_pid" 2>/dev/null || true
wait "$mover_pid" 2>/dev/null || true
mover_pid=""

# Converting only the changed parts against the whole picture: where it
# stops paying in each shape, and the worst of the converter's own choice.
"$build/bench/record/record_convert_bench" | grep '^record\.'

# Finishing: a 60-minute recording as the recorder writes it (fragmented, the
# recording's rates), made by copying a 10-second clip 360 times.
ffmpeg -nostdin -y -loglevel error -f lavfi -i "testsrc2=size=1280x720:rate=25:d=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=22050:d=10" -ac 2 \
  -c:v libx264 -preset veryfast -g 250 -keyint_min 20 -b:v 600k -pix_fmt yuv420p \
  -c:a aac -b:a 64k "$work/clip.mp4"
ffmpeg -nostdin -y -loglevel error -stream_loop 359 -i "$work/clip.mp4" -c copy \
  -movflags frag_keyframe+empty_moov+default_base_moof -frag_duration 1000000 "$work/hour.mp4"
rm -f "$work/clip.mp4"
sync
read -r took length < <("$finish" "$work/hour.mp4" "$work/hour-ours.mp4")
rm -f "$work/hour-ours.mp4"
start=$(date +%s.%N)
ffmpeg -nostdin -y -loglevel error -i "$work/hour.mp4" -c copy -movflags +faststart "$work/hour-tool.mp4"
tooltook=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
rm -f "$work/hour-tool.mp4" "$work/hour.mp4"
awk -v t="$took" -v l="$length" -v c="$tooltook" 'BEGIN {
  printf "record.finish_s_per_hour: %.2f\n", t * 3600 / l
  printf "record.finish_ratio_tool: %.3f\n", t / c
}'

# Memory over a long recording at 25 frames per second, the whole screen.
"$driver" "$work/long.mp4" "$rss_seconds" 25 0 0 1920 1080 0 >"$work/long.out"
awk -v s="$rss_seconds" '
  /^rss_one_minute_mib/ { a = $2 } /^rss_end_mib/ { b = $2 } /^stop_seconds/ { st = $2 }
  END {
    printf "record.rss_growth_mib: %.1f\n", (b - a) * 59 / (s / 60 - 1)
    printf "record.rss_one_minute_mib: %.1f\n", a
    printf "record.rss_end_mib: %.1f\n", b
    printf "record.stop_s_after_long: %.3f\n", st
  }' "$work/long.out"
