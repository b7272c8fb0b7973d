#!/usr/bin/env bash
# bench/spotlight.sh BUILD_DIR: the spotlight's repaint per spot move against a
# full-screen picture drawn in the same run.
set -euo pipefail
build="${1:?build dir}"
cmake --build "$build" --target spotlight_bench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/spotlight/spotlight_bench"
