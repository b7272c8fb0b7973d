#!/usr/bin/env bash
# bench/material.sh BUILD_DIR: the material browser's paint against plain decoding.
set -euo pipefail
build="${1:?build dir}"
cmake --build "$build" --target material_bench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/material/material_bench"
