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
# Many files to one clang-format process, one process per core: starting it
# for each file cost more than the checking.
out="$(printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" "$format" --style=file --dry-run -Werror 2>&1 >/dev/null)"
rc=$?
mapfile -t bad < <(printf '%s\n' "$out" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ "${#bad[@]}" -gt 0 ]; then
  printf 'badly formatted: %s\n' "${bad[@]}"
  echo "format-check: ${#bad[@]} of ${#files[@]} files differ from .clang-format (clang-format -i FILE mends one)" >&2
  exit 1
fi
if [ "$rc" -ne 0 ]; then
  printf '%s\n' "$out" >&2
  echo "format-check: clang-format failed" >&2
  exit 1
fi
echo "format-check: ${#files[@]} files formatted"
