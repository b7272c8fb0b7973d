#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest inside a
# test environment of its own (scripts/test-env.sh: virtual X display, sound
# server with a null sink, session bus with a keyring), which it stops again.
# Extra arguments go to ctest. Exits non-zero when anything fails.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" || exit 1
"$root/scripts/build.sh" || exit 1
exec "$root/scripts/test-env.sh" ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:2 "$@"
