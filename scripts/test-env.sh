#!/usr/bin/env bash
# Runs a command inside a test environment of its own: a virtual X display,
# a sound server whose default sink is a null sink, and a session bus with a
# keyring. Everything lives in one private folder and every process is ended
# by its own id, so a desktop, sound server or keyring of the user is never
# touched, and several runs on one machine do not meet.
# Usage: scripts/test-env.sh COMMAND [ARGS...]
# Sets TAV_TEST_ENV=1 for the command: a test that finds any of this missing
# fails instead of skipping.
set -uo pipefail

work="$(mktemp -d "${TMPDIR:-/tmp}/tav-test.XXXXXX")" || {
  echo "test-env: cannot make a private folder" >&2
  exit 1
}
logs="$work/logs"
runtime="$work/runtime"
mkdir -p "$logs" "$runtime" "$work/keyring" "$work/pulse-state"
chmod 700 "$runtime"

started=()
session=""
keep_logs=0
cleanup() {
  local pid
  # The command runs in a session of its own: its whole process group ends.
  if [ -n "$session" ]; then
    kill -TERM -- "-$session" 2>/dev/null || true
    wait "$session" 2>/dev/null || true
  fi
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$keep_logs" = 1 ]; then
    rm -rf "$runtime" "$work/keyring" "$work/pulse-state"
    echo "test-env: logs kept in $logs" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'keep_logs=1; exit 130' INT
trap 'keep_logs=1; exit 143' TERM

fail() {
  echo "test-env: $1" >&2
  [ -s "$2" ] && sed 's/^/  | /' "$2" | tail -n 20 >&2
  keep_logs=1
  exit 1
}

# Waits up to $1 tenths of a second for the command after it to succeed.
await() {
  local tenths="$1"
  shift
  for _ in $(seq "$tenths"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  "$@" >/dev/null 2>&1
}

# The X server picks a free display itself and writes its number once it
# listens: no race with another run choosing the same number.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp +extension Composite \
  3>"$work/display" >"$logs/xvfb.log" 2>&1 &
started+=($!)
await 100 grep -q '^[0-9]' "$work/display" || fail "Xvfb did not come up" "$logs/xvfb.log"
export DISPLAY=":$(head -n 1 "$work/display")"
await 50 xdpyinfo || fail "Xvfb on $DISPLAY does not answer" "$logs/xvfb.log"

# The sound server: its socket, state and cookie stay in the private folder.
export XDG_RUNTIME_DIR="$runtime"
export PULSE_RUNTIME_PATH="$runtime/pulse"
export PULSE_STATE_PATH="$work/pulse-state"
export PULSE_SERVER="unix:$runtime/pulse/native"
pulseaudio --daemonize=no --exit-idle-time=-1 --system=false -n \
  --load="module-native-protocol-unix socket=$runtime/pulse/native auth-cookie-enabled=0 auth-anonymous=1" \
  --load="module-null-sink sink_name=tav_null" \
  --load="module-null-source source_name=tav_mic" >"$logs/pulse.log" 2>&1 &
started+=($!)
await 100 pactl info || fail "the sound server did not come up" "$logs/pulse.log"
pactl set-default-sink tav_null >/dev/null || fail "the null sink is missing" "$logs/pulse.log"
pactl set-default-source tav_mic >/dev/null || fail "the null source is missing" "$logs/pulse.log"

# The command shares one session bus with a keyring whose files stay in the
# private folder; the bus ends with the command.
export TAV_TEST_ENV=1
export TAV_TEST_SOUND=1
export TAV_TEST_LOGS="$logs"
keyring_home="$work/keyring" setsid dbus-run-session -- bash -c '
  set -u
  XDG_DATA_HOME="$keyring_home" gnome-keyring-daemon --foreground --unlock --components=secrets \
    < <(printf "\n") >"$TAV_TEST_LOGS/keyring.log" 2>&1 &
  keyring=$!
  up=0
  for _ in $(seq 100); do
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true && { up=1; break; }
    sleep 0.1
  done
  if [ "$up" != 1 ]; then
    echo "test-env: the keyring (Secret Service) did not come up" >&2
    tail -n 20 "$TAV_TEST_LOGS/keyring.log" >&2
    kill "$keyring" 2>/dev/null
    exit 1
  fi
  "$@"
  rc=$?
  kill "$keyring" 2>/dev/null
  wait "$keyring" 2>/dev/null
  exit "$rc"
' test-env "$@" &
session=$!
wait "$session"
rc=$?
session=""
[ "$rc" = 0 ] || keep_logs=1
exit "$rc"
