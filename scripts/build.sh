#!/usr/bin/env bash
# Configures and builds everything into build/ (the program folder is build/program).
# Usage: scripts/build.sh [configure|build]   (no argument: both)
# BUILD_JOBS limits the parallel compile jobs (default: one per core);
# BUILD_OPTIONS adds options to the configure step (scripts/test.sh gives CI's).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
step="${1:-all}"
if [ "$step" = all ] || [ "$step" = configure ]; then
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    ${BUILD_OPTIONS:-} >/dev/null
fi
if [ "$step" = all ] || [ "$step" = build ]; then
  if grep -q '^TAV_UNITY:BOOL=ON' "$root/build/CMakeCache.txt"; then
    "$root/scripts/unity-build.sh" "$root/build" -j "${BUILD_JOBS:-$(nproc)}"
  else
    cmake --build "$root/build" -j "${BUILD_JOBS:-$(nproc)}"
  fi
fi
