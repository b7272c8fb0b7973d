#!/usr/bin/env bash
# ctest.sh DIR ctest-arguments...: runs the tests of the build tree DIR once.
# A failed test labelled "sound" gets one more run: it plays or records
# through the sound server, which can fall behind on a loaded machine. Any
# other failure fails the run at once, and so does a sound test that fails
# twice. Run it inside scripts/test-env.sh.
set -uo pipefail
dir="$1"
shift
ctest --test-dir "$dir" "$@" && exit 0
log="$dir/Testing/Temporary/LastTestsFailed.log"
[ -s "$log" ] || exit 1
mapfile -t sound < <(ctest --test-dir "$dir" -N -L sound | sed -n 's/^ *Test *#[0-9]*: //p')
retry=()
other=()
# A lookup in the shell itself: "printf | grep -q" under pipefail fails
# whenever grep stops reading before printf has written the whole list.
declare -A is_sound=()
for name in "${sound[@]}"; do is_sound["$name"]=1; done
while IFS=: read -r _ name; do
  if [ -n "${is_sound[$name]:-}" ]; then
    retry+=("$name")
  else
    other+=("$name")
  fi
done <"$log"
if [ "${#other[@]}" -gt 0 ]; then
  echo "== failed: ${other[*]}" >&2
  exit 1
fi
echo "== running again, as they use the sound server: ${retry[*]}"
# A later -R replaces the caller's; -L and -LE still narrow the choice.
ctest --test-dir "$dir" "$@" -R "^($(IFS='|'; echo "${retry[*]}"))\$"
