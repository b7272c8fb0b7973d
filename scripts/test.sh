#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest inside a
# test environment of its own (scripts/test-env.sh: virtual X display, sound
# server with a null sink, session bus with a keyring), which it stops again.
# A full run (no arguments) then checks the formatting of the tree
# (scripts/format-check.sh), that no file includes a layer above its own
# (scripts/include-check.py: platform <- common <- modules <- app), and runs
# the unit tests of platform/, common/, modules/, pendevices/ and padhost/
# under the address and undefined-behaviour sanitizers and under the thread
# sanitizer (scripts/sanitize.sh) instead of in the main tree, which then
# builds and runs everything else. The two sanitizer trees are built at the
# lowest priority while the main tree's tests run, so that they take only the
# processor time the tests leave.
# Tests run through scripts/ctest.sh: only a failed sound-server test gets a
# second run.
# Arguments go to ctest and make it a run of those tests only, in a main tree
# with every test program.
# At its end it prints the wall time and the processor time (user + system
# of the processes it waited for, or that the background builder reports) of
# each phase, then the totals as
# "ci.seconds: N" and "ci.cpu_seconds: N".
# Exits non-zero when anything fails.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

hz="$(getconf CLK_TCK)"
# Processor ticks of this script (or of the subshell PID) and of its reaped
# children so far.
ticks() {
  local stat
  read -r stat <"/proc/${1:-$$}/stat"
  # shellcheck disable=SC2086
  set -- ${stat##*) }
  echo $((${12} + ${13} + ${14} + ${15}))
}
# Microseconds since the epoch.
now() { echo "${EPOCHREALTIME/./}"; }
start_wall="$(now)"
start_ticks="$(ticks)"
report=()
# phase NAME COMMAND...: runs the command and notes its times.
phase() {
  local name="$1" wall cpu rc
  shift
  wall="$(now)"
  cpu="$(ticks)"
  "$@"
  rc=$?
  wall=$((($(now) - wall + 500000) / 1000000))
  cpu=$((($(ticks) - cpu + hz / 2) / hz))
  report+=("$(printf '%-10s %6d s wall %6d s cpu' "$name" "$wall" "$cpu")$([ "$rc" = 0 ] || echo "  (failed: $rc)")")
  return "$rc"
}
summary() {
  echo "== times per phase"
  local line
  for line in "${report[@]}"; do echo "  $line"; done
  echo "ci.seconds: $((($(now) - start_wall + 500000) / 1000000))"
  echo "ci.cpu_seconds: $((($(ticks) - start_ticks + hz / 2) / hz + bg_cpu))"
}

# CI's main tree: no debug information (a large part of the compile and link
# time), sources compiled in batches (unity build), the project's own warnings
# as errors. A developer's tree that this script builds keeps these settings.
full=1
[ $# -eq 0 ] || full=0
if [ "$full" = 1 ]; then units=OFF; else units=ON; fi
export BUILD_OPTIONS="-DTAV_DEBUG_INFO=OFF -DTAV_UNITY=ON -DTAV_WERROR=ON -DTAV_UNIT_PROGRAMS=$units ${BUILD_OPTIONS:-}"

state="$(mktemp -d "${TMPDIR:-/tmp}/tav-ci.XXXXXX")" || exit 1
builder=
# Ends a process and everything it started.
stop_tree() {
  local child
  for child in $(pgrep -P "$1"); do stop_tree "$child"; done
  kill "$1" 2>/dev/null
}
finish() {
  [ -z "$builder" ] || ! kill -0 "$builder" 2>/dev/null || stop_tree "$builder"
  summary
  rm -rf "$state"
}
trap finish EXIT

phase install "$root/scripts/setup.sh" || exit 1
phase configure "$root/scripts/build.sh" configure || exit 1

# The sanitizer trees, one after the other, in the background at the lowest
# priority; each writes "RC WALL CPU" to $state/KIND when done. The builder is
# left as an orphan (the subshell that starts it ends at once), so that its
# processor time never joins the phases' reaped children: it reports its own.
bg_cpu=0
if [ "$full" = 1 ]; then
  (
    (
      me="$BASHPID"
      for kind in asan tsan; do
        wall="$(now)"
        cpu="$(ticks "$me")"
        nice -n 19 env SANITIZERS="$kind" SANITIZE_STEPS=build "$root/scripts/sanitize.sh" >"$state/$kind.log" 2>&1
        rc=$?
        echo "$rc $((($(now) - wall + 500000) / 1000000)) $((($(ticks "$me") - cpu + hz / 2) / hz))" >"$state/$kind.tmp"
        mv "$state/$kind.tmp" "$state/$kind"
      done
    ) </dev/null >/dev/null 2>&1 &
    echo "$!" >"$state/builder"
  )
  read -r builder <"$state/builder"
fi

phase build "$root/scripts/build.sh" build || exit 1
if [ "$full" = 1 ]; then
  select=(-LE unit)
else
  select=("$@")
fi
phase suite "$root/scripts/test-env.sh" "$root/scripts/ctest.sh" "$root/build" --output-on-failure -j "$(nproc)" \
  --timeout 600 "${select[@]}"
rc=$?
[ "$full" = 1 ] || exit "$rc"
phase format "$root/scripts/format-check.sh" || rc=1
phase includes python3 "$root/scripts/include-check.py" || rc=1
for kind in asan tsan; do
  while [ ! -f "$state/$kind" ] && kill -0 "$builder" 2>/dev/null; do sleep 2; done
  [ -f "$state/$kind" ] || echo "1 0 0" >"$state/$kind"
  read -r brc wall cpu <"$state/$kind"
  bg_cpu=$((bg_cpu + cpu))
  report+=("$(printf '%-10s %6d s wall %6d s cpu' "$kind-build" "$wall" "$cpu")  (in the background)$([ "$brc" = 0 ] || echo "  (failed: $brc)")")
  if [ "$brc" = 0 ]; then
    tail -n 2 "$state/$kind.log"
    phase "$kind-run" env SANITIZERS="$kind" SANITIZE_STEPS=run "$root/scripts/sanitize.sh" || rc=1
  else
    cat "$state/$kind.log"
    rc=1
  fi
done
builder=
exit "$rc"
