#!/usr/bin/env bash
# Installs what is missing, builds, starts a virtual X display and a sound
# server with a null sink, runs every test with ctest, and stops what it
# started. Exits non-zero when anything fails.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" || exit 1
"$root/scripts/build.sh" || exit 1

started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  pulseaudio --kill 2>/dev/null || true
  rm -rf "$XDG_RUNTIME_DIR" 2>/dev/null || true
}
trap cleanup EXIT

# A display of our own, so that a desktop in front of us is never touched.
for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp +extension Composite >/tmp/tav-xvfb.log 2>&1 &
started+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# A sound server whose default sink is a null sink: its monitor records what is played.
# A runtime folder of our own keeps this server apart from any other on the machine.
export XDG_RUNTIME_DIR="$(mktemp -d /tmp/tav-test-XXXXXX)"
chmod 700 "$XDG_RUNTIME_DIR"
pulseaudio -D --exit-idle-time=-1 --system=false -n \
  --load="module-native-protocol-unix" \
  --load="module-null-sink sink_name=tav_null" \
  --load="module-null-source source_name=tav_mic" >/tmp/tav-pulse.log 2>&1
pactl set-default-sink tav_null >/dev/null 2>&1 || true
pactl set-default-source tav_mic >/dev/null 2>&1 || true

export TAV_TEST_SOUND=1
cd "$root/build"
# The Secret Service and the tests share one session bus.
dbus-run-session -- bash -c '
  printf "\n" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@"
' ctest "$@"
