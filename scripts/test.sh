#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest inside a
# test environment of its own (scripts/test-env.sh: virtual X display, sound
# server with a null sink, session bus with a keyring), which it stops again.
# A full run (no arguments) then checks the formatting of the tree
# (scripts/format-check.sh), that no file includes a layer above its own
# (scripts/include-check.py: platform <- common <- modules <- app), and runs
# the unit tests of platform/, common/ and modules/ under the address,
# undefined-behaviour and thread sanitizers (scripts/sanitize.sh).
# Arguments go to ctest and make it a run of those tests only.
# At its end it prints the wall time and the processor time (user + system
# of the processes it waited for) of each phase, then the totals as
# "ci.seconds: N" and "ci.cpu_seconds: N".
# Exits non-zero when anything fails.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

hz="$(getconf CLK_TCK)"
# Processor ticks of this script and of its reaped children so far.
ticks() {
  local stat
  read -r stat </proc/$$/stat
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
  echo "ci.cpu_seconds: $((($(ticks) - start_ticks + hz / 2) / hz))"
}
trap summary EXIT

# CI's main tree: no debug information (a large part of the compile and link
# time), sources compiled in batches (unity build), the project's own warnings
# as errors. A developer's tree that this script builds keeps these settings.
export BUILD_OPTIONS="-DTAV_DEBUG_INFO=OFF -DTAV_UNITY=ON -DTAV_WERROR=ON ${BUILD_OPTIONS:-}"

phase install "$root/scripts/setup.sh" || exit 1
phase configure "$root/scripts/build.sh" configure || exit 1
phase build "$root/scripts/build.sh" build || exit 1
phase suite "$root/scripts/test-env.sh" ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)" \
  --timeout 600 --repeat until-pass:2 "$@"
rc=$?
[ $# -eq 0 ] || exit "$rc"
phase format "$root/scripts/format-check.sh" || rc=1
phase includes python3 "$root/scripts/include-check.py" || rc=1
for kind in asan tsan; do
  if phase "$kind-build" env SANITIZERS="$kind" SANITIZE_STEPS=build "$root/scripts/sanitize.sh"; then
    phase "$kind-run" env SANITIZERS="$kind" SANITIZE_STEPS=run "$root/scripts/sanitize.sh" || rc=1
  else
    rc=1
  fi
done
exit "$rc"
