#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest inside a
# test environment of its own (scripts/test-env.sh: virtual X display, sound
# server with a null sink, session bus with a keyring), which it stops again.
# A full run (no arguments) then checks the formatting of the tree
# (scripts/format-check.sh) and runs the unit tests of platform/, common/ and
# modules/ under the address, undefined-behaviour and thread sanitizers
# (scripts/sanitize.sh).
# Arguments go to ctest and make it a run of those tests only.
# Exits non-zero when anything fails.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" || exit 1
"$root/scripts/build.sh" || exit 1
"$root/scripts/test-env.sh" ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)" --timeout 600 \
  --repeat until-pass:2 "$@"
rc=$?
[ $# -eq 0 ] || exit "$rc"
"$root/scripts/format-check.sh" || rc=1
"$root/scripts/sanitize.sh" || rc=1
exit "$rc"
