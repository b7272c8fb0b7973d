#!/usr/bin/env bash
# Builds a tree configured with -DTAV_UNITY=ON. When batches fail to compile
# (two files of one target with a file-local name in common, or a header that
# another file's macros break), the targets of those batches are named, set to
# be compiled file by file (TAV_NO_UNITY) and the build goes on: only they are
# compiled again. A fault that is not the batching fails the same way again.
# Usage: scripts/unity-build.sh DIR [cmake --build options...]
set -uo pipefail
dir="$1"
shift
log="$(mktemp "${TMPDIR:-/tmp}/unity-build.XXXXXX")" || exit 1
trap 'rm -f "$log"' EXIT
# Each round either succeeds, fails for another reason, or names targets not
# named before: it ends.
while :; do
  cmake --build "$dir" "$@" -- -k 0 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" = 0 ] && exit 0
  failed="$(sed -n 's|^FAILED: .*CMakeFiles/\([^/]*\)\.dir/Unity/unity_.*|\1|p' "$log" | sort -u | tr '\n' ';')"
  [ -n "$failed" ] || exit 1
  old="$(sed -n 's/^TAV_NO_UNITY:STRING=//p' "$dir/CMakeCache.txt")"
  for target in ${failed//;/ }; do
    if [[ ";$old;" == *";$target;"* ]]; then
      echo "== unity build: $target failed again file by file" >&2
      exit 1
    fi
  done
  echo "== unity build: compiling ${failed%;} file by file (see the errors above)" >&2
  cmake -DTAV_NO_UNITY="${old:+$old;}${failed%;}" "$dir" >/dev/null || exit 1
done
