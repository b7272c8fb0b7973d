#!/usr/bin/env bash
# scripts/bench.sh NAME: builds what it needs and runs benchmark NAME
# (bench/NAME.sh), which prints one line per figure, "NAME.FIGURE: VALUE".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
name="${1:-}"
if [ -z "$name" ] || [ ! -f "$root/bench/$name.sh" ]; then
  echo "usage: scripts/bench.sh NAME, where NAME is one of:" >&2
  ls "$root/bench" | sed -n 's/\.sh$//p' >&2
  exit 2
fi
"$root/scripts/setup.sh"
"$root/scripts/build.sh" >/dev/null
shift
exec bash "$root/bench/$name.sh" "$root/build" "$@"
