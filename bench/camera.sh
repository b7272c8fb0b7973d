#!/usr/bin/env bash
# Camera benchmark, on a 1920x1080 virtual screen: a camera window at its
# default size shows lavfi testsrc 1280x720 at 30 frames per second for 30 s
# through the module's own classes, against the ffmpeg tool reading the same
# source in real time.
#   bench/camera.sh BUILD_DIR
set -euo pipefail
if [ -z "${TAV_TEST_ENV:-}" ]; then
  exec "$(dirname "${BASH_SOURCE[0]}")/../scripts/test-env.sh" bash "${BASH_SOURCE[0]}" "$@"
fi
build="$1"
driver="$build/bench/camera/camera_driver"
ninja -C "$build" camera_driver >/dev/null
source="testsrc=size=1280x720:rate=30"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb
TAV_CAMERA_INPUTS="lavfi:$source" "$driver" 30 >"$work/camera.txt"
/usr/bin/time -f "%U %S" -o "$work/time" \
  ffmpeg -nostdin -loglevel error -re -f lavfi -i "$source" -t 30 -f null - >/dev/null 2>&1
tool=$(awk '{print $1 + $2}' "$work/time")

get() { awk -v k="$1" '$1 == k {print $2}' "$work/camera.txt"; }
awk -v f="$(get frames)" -v p="$(get paints)" -v c="$(get cpu)" -v t="$tool" -v r5="$(get rss5)" \
  -v re="$(get rssEnd)" 'BEGIN {
  printf "camera.cpu_ratio: %.3f\n", c / t
  printf "camera.frames_ratio: %.4f\n", f / 900
  printf "camera.paints_per_second: %.2f\n", p / 30
  printf "camera.rss_growth_kib: %d\n", re - r5
}'
