#!/usr/bin/env bash
# The include-direction check on a scratch copy of the tree's sources: the
# tree as it is passes; includes of the own layer, of a layer below and of
# the own folder's test support pass; each planted include of a layer above
# fails the check, which names its file.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$root/scripts/include-check.py"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/include-check.XXXXXX")" || exit 1
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/tree"
mkdir -p "$tree"
(cd "$root" && git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hpp' |
  xargs -0 cp --parents -t "$tree") || exit 1

# plant FILE LINE...: new files, each holding its include line.
planted=()
plant() {
  while [ $# -gt 0 ]; do
    mkdir -p "$tree/$(dirname "$1")"
    printf '%s\n' "$2" >"$tree/$1"
    planted+=("$1")
    shift 2
  done
}
unplant() {
  local f
  for f in "${planted[@]}"; do rm "$tree/$f"; done
  planted=()
}

failures=0
verdict() {
  if [ "$1" = ok ]; then
    echo "ok: $2"
  else
    echo "FAILED: $2"
    sed 's/^/  | /' <<<"$out"
    failures=$((failures + 1))
  fi
}

out="$(python3 "$check" "$tree" 2>&1)" && verdict ok "the tree as it is" || verdict no "the tree as it is"

plant modules/record/Planted1.cpp '#include "PathUtil.h"' \
  modules/record/Planted2.cpp '#include "LogWriter.h"' \
  modules/record/tests/Planted.cpp '#include "tests/support/Wait.h"' \
  common/media/tests/Planted.cpp '#include "MediaClips.h"' \
  app/Planted.cpp '#include "RecordLog.h"' \
  app/tests/Planted.cpp '#include <QString>'
out="$(python3 "$check" "$tree" 2>&1)" && verdict ok "own layer, layers below, own support" ||
  verdict no "own layer, layers below, own support"
unplant

plant platform/ipc/Planted1.cpp '#include "LogWriter.h"' \
  platform/ipc/Planted2.cpp '#include "common/media/PathUtil.h"' \
  common/media/Planted.cpp '#include "modules/record/RecordLog.h"' \
  common/ui/tests/Planted.cpp '#include "CtavDlg.h"' \
  modules/record/Planted.h '#include "Skin.h"' \
  modules/draw/tests/Planted.cpp '#include "app/tests/NotedModules.h"'
upward=("${planted[@]}")
out="$(python3 "$check" "$tree" 2>&1)"
if [ $? = 0 ]; then
  verdict no "planted upward includes fail the check"
else
  verdict ok "planted upward includes fail the check"
  for f in "${upward[@]}"; do
    grep -q "^$f:1: " <<<"$out" && verdict ok "names $f" || verdict no "names $f"
  done
  [ "$(grep -c ':1: ' <<<"$out")" = "${#upward[@]}" ] && verdict ok "names nothing else" ||
    verdict no "names nothing else"
fi
[ "$failures" = 0 ]
