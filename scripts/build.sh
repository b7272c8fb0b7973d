#!/usr/bin/env bash
# Configures and builds everything into build/ (the program folder is build/program).
# BUILD_JOBS limits the parallel compile jobs (default: one per core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$root/build" -j "${BUILD_JOBS:-$(nproc)}"
