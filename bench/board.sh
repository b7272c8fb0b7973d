#!/usr/bin/env bash
# bench/board.sh BUILD_DIR: paint speed of the drawing board.
set -euo pipefail
build="${1:?build dir}"
cmake --build "$build" --target board_bench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/board/board_bench"
