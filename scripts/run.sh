#!/usr/bin/env bash
# Installs what is missing, builds, and starts tav on the current X display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  cat >&2 <<'MSG'
tav needs an X11 display, and none was found (DISPLAY is empty or not reachable).
Run this from an X11 desktop session, or start a virtual one first, for example:
  Xvfb :99 -screen 0 1920x1080x24 &
  export DISPLAY=:99
MSG
  exit 1
fi
exec "$root/build/program/tav" "$@"
