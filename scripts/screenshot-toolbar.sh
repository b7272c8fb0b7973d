#!/usr/bin/env bash
# Takes a screenshot of the toolbar under a virtual X display in each of its
# shapes: build/screenshots/toolbar-{expanded,slideshow,collapsed,tray}.png.
# Usage: scripts/screenshot-toolbar.sh [WIDTHxHEIGHT]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
size="${1:-1366x768}"
ninja -C "$root/build" toolbar_shot skins >/dev/null
out="$root/build/screenshots"
mkdir -p "$out"

for n in $(seq 150 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# A plain desktop behind the toolbar.
convert -size "$size" gradient:'#6b8cae-#2c3e50' "$out/desktop.png"
display -window root "$out/desktop.png" || true

for shape in expanded slideshow collapsed tray; do
  QT_QPA_PLATFORM=xcb "$root/build/app/tests/toolbar_shot" "$shape" 4 >"$out/toolbar-$shape.txt" &
  shot=$!
  sleep 2
  import -window root "$out/toolbar-$shape.png"
  wait "$shot"
  echo "$out/toolbar-$shape.png ($(cat "$out/toolbar-$shape.txt"))"
done
