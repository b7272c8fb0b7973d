#!/usr/bin/env bash
# Checks every C and C++ file of the repository against .clang-format and
# names each file that clang-format would change. Exits non-zero when any does.
# Usage: scripts/format-check.sh [FILE...]   (no files: every tracked source)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 1
format="$(command -v clang-format-14 || command -v clang-format)" || {
  echo "format-check: clang-format is not installed (Debian package clang-format)" >&2
  exit 2
}
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hpp')
fi
bad=0
for f in "${files[@]}"; do
  if ! "$format" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "badly formatted: $f"
    bad=$((bad + 1))
  fi
done
if [ "$bad" -gt 0 ]; then
  echo "format-check: $bad of ${#files[@]} files differ from .clang-format (clang-format -i FILE mends one)" >&2
  exit 1
fi
echo "format-check: ${#files[@]} files formatted"
